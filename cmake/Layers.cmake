# The layer table: every library of the engine, lowest first, and the layers
# each one uses directly. caskwel_layer() links a library to exactly these, and
# the layering test (tests/support/check_layering.cmake) fails when a source
# file includes a header of a layer its library does not list here, or when a
# library lists a layer that comes after it.
# A layer is the folder of its name unless CASKWEL_FOLDERS_<layer> lists its
# folders: gameplay is one library over game/ (sprites, collision, the
# playfield, balls, ship, shots, power-ups, backgrounds) and bricks/ (bricks,
# rounds, scripting), which call each other: a ball hits a brick, a brick
# scores on the playfield.
# The window toolkit (ui) sits below gameplay: game windows such as the
# sprite window are toolkit windows, and the toolkit knows nothing of play.
set(CASKWEL_LAYERS platform foundation objects graphics blit app ui gameplay shell editor)
set(CASKWEL_FOLDERS_gameplay game bricks)

set(CASKWEL_USES_platform   "")
set(CASKWEL_USES_foundation platform)
set(CASKWEL_USES_objects    foundation platform)
set(CASKWEL_USES_graphics   objects foundation platform)
set(CASKWEL_USES_blit       graphics objects foundation platform)
set(CASKWEL_USES_app        blit graphics objects foundation platform)
set(CASKWEL_USES_ui         app blit graphics objects foundation platform)
set(CASKWEL_USES_gameplay   ui app blit graphics objects foundation platform)
set(CASKWEL_USES_shell      gameplay ui app blit graphics objects foundation platform)
set(CASKWEL_USES_editor     shell gameplay ui app blit graphics objects foundation platform)
