// Counts every coin of the run: each frame, what the variable named by the parameter "source" gained is
// added to the variable named by "target", and kept in the plugin's state, which save files carry. Logs a
// line when a stage starts with a new player.
({
    onLoad: function () {
        this.source = Rimo.variables.getIdByName(this.param.source);
        this.target = Rimo.variables.getIdByName(this.param.target);
        this.lastCoins = 0;
        this.player = -1;
    },
    update: function (dt) {
        var coins = Rimo.variables.get(this.source);
        var target = Rimo.variables.get(this.target);
        if (coins === null || target === null) return;
        var now = coins.getValue();
        if (now > this.lastCoins) this.internal.collected += now - this.lastCoins;
        this.lastCoins = now;
        target.setValue(this.internal.collected);
        var player = Rimo.variables.get(Rimo.variables._1PInstanceId).getValue();
        if (player > 0 && player !== this.player)
            Rimo.log('Stage start: player ' + player + ', ' + this.internal.collected + ' coins so far');
        this.player = player;
    }
})
