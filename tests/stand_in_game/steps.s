| The steps of every frame, in order: each a routine called with A5 = GAME,
| free to use every register but A5 and A7.
        .include "game.inc"

        own
        .global frame_steps
frame_steps:
        .long   game_step                       | flow.s: the controls, the game's flow, the round's clock
        .long   stage_step                      | stage.s: the stages, the camera, the back plane
        .long   object_step                     | objects.s: the object list
        .long   pieces_step                     | pieces.s: the stage pieces, the placing
        .long   fight_step                      | fight.s: the players' steps, hit tests, push apart
        .long   edges_step                      | edges.s: the players kept inside the picture
        .long   settings_step                   | settings.s: the settings read, games begun
        .long   0
