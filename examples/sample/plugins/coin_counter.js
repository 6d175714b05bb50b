// Counts every coin of the run: each frame, what the variable named by the parameter "source" gained is
// added to the variable named by "target", and kept in the plugin's state, which save files carry. Logs a
// line when a stage starts with a new player. When the door to stage 2 opens (its own link condition waits
// for every coin), the stage shakes and the console says so.
({
    onLoad: function () {
        this.source = Rimo.variables.getIdByName(this.param.source);
        this.target = Rimo.variables.getIdByName(this.param.target);
        this.lastCoins = 0;
        this.player = -1;
        this.door = -1;
        this.sceneId = -1;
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
        this.watchDoor(player);
    },
    watchDoor: function (player) {
        var scene = Rimo.sceneInstances.getCurrent();
        var sceneId = scene === null ? -1 : scene.sceneId;
        var door = Rimo.objectInstances.getIdByName(-1, 'Door');
        var playerHandle = Rimo.objectInstances.get(player);
        if (this.door >= 0 && door === -1 && sceneId === this.sceneId && playerHandle !== null) {
            playerHandle.execCommandSceneShake({duration300: 90});
            Rimo.log('The door to stage 2 opens');
        }
        this.door = door;
        this.sceneId = sceneId;
    }
})
