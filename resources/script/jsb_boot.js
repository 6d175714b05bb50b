// Start-up script of the player, run before any game script. It sets up the console, whose output goes
// through the host's native __log.
(function (global) {
    "use strict";

    var nativeLog = global.__log;

    function describe(value) {
        if (typeof value === "string") return value;
        if (typeof value === "function") return "function " + (value.name || "(anonymous)");
        if (typeof value === "symbol" || typeof value === "bigint") return value.toString();
        if (value === null || typeof value !== "object") return String(value);
        if (value instanceof Error) return value.toString();
        try {
            var json = JSON.stringify(value);
            if (json !== undefined) return json;
        } catch (e) {
            // a cyclic object: fall through to its own conversion
        }
        try {
            return String(value);
        } catch (e) {
            return "[object]";
        }
    }

    // console.log("%s is %d", "x", 3) substitutes like printf (%s %d %i %f %o %O %j, %% for a percent);
    // the arguments left over are appended, separated by blanks.
    function format(args) {
        var items = Array.prototype.slice.call(args);
        var out = [];
        if (typeof items[0] === "string" && items[0].indexOf("%") >= 0) {
            var pattern = items.shift();
            out.push(pattern.replace(/%([sdifoOj%])/g, function (match, kind) {
                if (kind === "%") return "%";
                if (items.length === 0) return match;
                var value = items.shift();
                switch (kind) {
                case "d":
                case "i":
                    return String(Math.trunc(Number(value)));
                case "f":
                    return String(Number(value));
                case "s":
                    return typeof value === "string" ? value : describe(value);
                default:
                    return describe(value);
                }
            }));
        }
        for (var i = 0; i < items.length; ++i) out.push(describe(items[i]));
        return out.join(" ");
    }

    function writer(prefix) {
        return function () {
            nativeLog(prefix + format(arguments));
        };
    }

    var console = global.console || {};
    console.log = writer("");
    console.info = writer("");
    console.debug = writer("");
    console.warn = writer("WARNING: ");
    console.error = writer("ERROR: ");
    console.trace = function () {
        var stack = new Error().stack.split("\n").slice(1).join("\n");
        nativeLog(format(arguments) + "\n" + stack);
    };
    console.assert = function (condition) {
        if (condition) return;
        var rest = Array.prototype.slice.call(arguments, 1);
        nativeLog("Assertion failed" + (rest.length ? ": " + format(rest) : ""));
    };
    global.console = console;
})(this);
