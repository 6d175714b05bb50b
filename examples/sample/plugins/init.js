// The sample game's plugin manager, Rimo.plugins: the player hands it each enabled plugin at the start,
// calls it every frame and asks it for the plugins' state when the game is saved.
Rimo.plugins = {
    list: [],
    reload: function (plugin, pluginId, locale, internal, param) {
        plugin.id = pluginId;
        plugin.locale = locale;
        plugin.internal = internal;
        plugin.param = param;
        this.list.push(plugin);
        if (typeof plugin.onLoad === 'function') plugin.onLoad();
    },
    getById: function (pluginId) {
        for (var i = 0; i < this.list.length; ++i)
            if (this.list[i].id === pluginId) return this.list[i];
        return null;
    },
    // A plugin whose update throws is logged once and left out from then on.
    updatePlugins: function (dt) {
        this.list = this.list.filter(function (plugin) {
            if (typeof plugin.update !== 'function') return true;
            try {
                plugin.update(dt);
                return true;
            } catch (e) {
                Rimo.log('Plugin ' + plugin.id + ' stopped: ' + e);
                return false;
            }
        });
    },
    setLocalePlugins: function (locale) {
        this.list.forEach(function (plugin) { plugin.locale = locale; });
    },
    getPluginInternals: function () {
        var all = {};
        this.list.forEach(function (plugin) { all[plugin.id] = plugin.internal; });
        return JSON.stringify(all);
    },
    // A saved game is being loaded: each plugin takes its state from the save, and is told (onLoadGame) that
    // the game it sees next is the loaded one.
    setPluginInternals: function (json) {
        var all = JSON.parse(json);
        this.list.forEach(function (plugin) {
            if (all[plugin.id] !== undefined) plugin.internal = all[plugin.id];
            if (typeof plugin.onLoadGame === 'function') plugin.onLoadGame();
        });
    },
    unloadPlugins: function () {
        this.list = [];
    }
};
