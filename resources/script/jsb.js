// Second start-up script of the player: the "cc" namespace that game scripts and plugins may use, with
// logging, system information and small constructors of engine values. Runs after jsb_boot.js.
(function (global) {
    "use strict";

    var cc = global.cc || {};
    global.cc = cc;

    cc.log = function () {
        console.log.apply(console, arguments);
    };
    cc.warn = function () {
        console.warn.apply(console, arguments);
    };
    cc.error = function () {
        console.error.apply(console, arguments);
    };
    cc.assert = function (condition, message) {
        if (!condition) throw new Error("Assertion failed: " + (message === undefined ? "" : message));
    };
    // cc.formatStr("%s has %d", "a", 2) gives "a has 2".
    cc.formatStr = function () {
        var args = Array.prototype.slice.call(arguments);
        var text = String(args.shift());
        return text.replace(/%[sdif]/g, function (match) {
            return args.length ? String(args.shift()) : match;
        });
    };

    cc.sys = cc.sys || {};
    cc.sys.isNative = true;
    cc.sys.os = "Linux";
    cc.sys.OS_LINUX = "Linux";

    cc.p = function (x, y) {
        if (x === undefined) return { x: 0, y: 0 };
        if (y === undefined) return { x: x.x, y: x.y };
        return { x: x, y: y };
    };
    cc.size = function (w, h) {
        if (w === undefined) return { width: 0, height: 0 };
        if (h === undefined) return { width: w.width, height: w.height };
        return { width: w, height: h };
    };
    cc.rect = function (x, y, w, h) {
        if (x === undefined) return { x: 0, y: 0, width: 0, height: 0 };
        if (y === undefined) return { x: x.x, y: x.y, width: x.width, height: x.height };
        return { x: x, y: y, width: w, height: h };
    };
    cc.color = function (r, g, b, a) {
        if (r === undefined) return { r: 0, g: 0, b: 0, a: 255 };
        if (g === undefined) return { r: r.r, g: r.g, b: r.b, a: r.a === undefined ? 255 : r.a };
        return { r: r, g: g, b: b, a: a === undefined ? 255 : a };
    };
})(this);
