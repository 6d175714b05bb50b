// The sample's developer script: F4 runs it in the running game. It gives the player a coin, which the
// count beside the player's gauge shows at once (and which opens the door on stage 1), and says so on the
// action-log console.
(function () {
    var coins = Rimo.variables.get(Rimo.variables.getIdByName('Coins'));
    if (coins === null) {
        Rimo.log('plugins/test.js: the game has no variable named Coins');
        return;
    }
    coins.setValue(coins.getValue() + 1);
    Rimo.log('plugins/test.js: a coin for the player, ' + coins.getValue() + ' now');
})();
