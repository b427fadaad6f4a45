# Unity builds (-DCMAKE_UNITY_BUILD=ON, as scripts/test.sh configures its
# trees): each target compiles its sources a batch at a time, parsing the
# headers they share once per batch. A test file whose file-local helpers
# share a name with another file's (a constant W, a struct Refusal) cannot
# sit in a batch beside it, and compiles on its own.
if(CMAKE_UNITY_BUILD AND KIVO_BUILD_TESTS)
  set(KIVO_UNITY_ALONE
    engine/Content/TileMapTest.cpp
    engine/GameTest.cpp
    engine/OpenGL/GLHotReloadTest.cpp
    engine/OpenGL/GLParticlesTest.cpp
    engine/OpenGL/GLRendererTest.cpp
    engine/OpenGL/GLShapeTest.cpp
    engine/Particles/ParticleLookTest.cpp
    engine/Point2DTest.cpp
    engine/Text/TextShaperTest.cpp
    game/GameFlowTest.cpp
    game/PowerUpsTest.cpp
    game/UIHandler/Scenes/GameSceneTest.cpp
    game/UIHandler/Scenes/MainMenuTest.cpp
    game/UIHandler/Scenes/ShopFeedbackTest.cpp
    game/Window/WalkCycleWindowTest.cpp)
  list(TRANSFORM KIVO_UNITY_ALONE PREPEND ${CMAKE_SOURCE_DIR}/tests/)
  set_source_files_properties(${KIVO_UNITY_ALONE} DIRECTORY ${CMAKE_SOURCE_DIR}/tests
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
