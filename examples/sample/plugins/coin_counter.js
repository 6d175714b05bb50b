// Counts every coin of the run: each frame, what the variable named by the parameter "source" gained is
// added to the variable named by "target". The count, and the source's value it last saw, are kept in the
// plugin's state, which save files carry: a loaded game counts on from where it was saved, not from what the
// game being left had seen (a state without the source's value takes the source's as it finds it). Logs a
// line when a stage starts with a new player. When the door to stage 2 opens (its own link condition waits
// for every coin; its switch "Open" turns on), the stage shakes and the console says so. When stage 2
// starts, the console greets the player with the coins of the run so far: the text, found by its name, in
// the game's language with its tags filled in. The same text shows on screen in a window at the top, shown
// by the stage's greeter, which stands on the stage's menu layer so that the stage's darkness leaves the
// window at its own brightness. A loaded game is what it was at the save: its door is open or shut as it was
// then, which is no news (no shake, no line), and stage 2, made again by the load, greets anew.
({
    onLoad: function () {
        this.source = Rimo.variables.getIdByName(this.param.source);
        this.target = Rimo.variables.getIdByName(this.param.target);
        this.player = -1;
        this.doorOpen = false;
        this.sceneId = -1;
        this.greeted = false;
        this.greeting = Rimo.texts.getIdByName('Stage 2 greeting');
        this.stage2 = Rimo.scenes.getIdByName('Stage 2');
        this.loaded = false;
    },
    // The plugin manager's word that a saved game is being loaded.
    onLoadGame: function () {
        this.loaded = true;
        this.greeted = false;
    },
    update: function (dt) {
        var coins = Rimo.variables.get(this.source);
        var target = Rimo.variables.get(this.target);
        if (coins === null || target === null) return;
        var now = coins.getValue();
        if (typeof this.internal.lastCoins !== 'number') this.internal.lastCoins = now;
        // The game set the count itself (a game begun at the title starts it at none): the run's count follows.
        if (target.getValue() !== this.internal.collected) this.internal.collected = target.getValue();
        if (now > this.internal.lastCoins) this.internal.collected += now - this.internal.lastCoins;
        this.internal.lastCoins = now;
        target.setValue(this.internal.collected);
        var player = Rimo.variables.get(Rimo.variables._1PInstanceId).getValue();
        if (player > 0 && player !== this.player)
            Rimo.log('Stage start: player ' + player + ', ' + this.internal.collected + ' coins so far');
        this.player = player;
        this.greet(player);
        this.watchDoor(player);
    },
    // Once each time the game enters stage 2 with a player.
    greet: function (player) {
        var scene = Rimo.sceneInstances.getCurrent();
        var onStage2 = scene !== null && scene.sceneId === this.stage2;
        if (!onStage2) this.greeted = false;
        if (!onStage2 || this.greeted || this.greeting < 0 || Rimo.objectInstances.get(player) === null) return;
        this.greeted = true;
        Rimo.log(Rimo.texts.get(this.greeting).getText(this.locale));
    },
    watchDoor: function (player) {
        var scene = Rimo.sceneInstances.getCurrent();
        var sceneId = scene === null ? -1 : scene.sceneId;
        var door = Rimo.objectInstances.get(Rimo.objectInstances.getIdByName(-1, 'Door'));
        var open = false;
        if (door !== null) {
            var sw = door.switches.get(door.switches.getIdByName('Open'));
            open = sw !== null && sw.getValue() === true;
        }
        var playerHandle = Rimo.objectInstances.get(player);
        var news = !this.loaded;
        this.loaded = false;
        if (news && open && !this.doorOpen && sceneId === this.sceneId && playerHandle !== null) {
            playerHandle.execCommandSceneShake({duration300: 90});
            Rimo.log('The door to stage 2 opens');
        }
        this.doorOpen = open;
        this.sceneId = sceneId;
    }
})
