#pragma once
// The persistent game manager: a few game-wide values, three of them loaded from the
// preference store when it starts. Created on first use of instance() unless a scene has one.
#include "core/game_over_state.h"
#include "platform/object/component.h"

namespace dd::core {

class GameManager : public dd::Behaviour {
  public:
    /// The engine's single instance, or nullptr until instance() has been asked.
    static GameManager* _instance(dd::Engine& engine);
    /// True while the engine's single instance is alive.
    static bool isActive(dd::Engine& engine);
    /// The single instance: the live one, else one found in the engine's scene, else a new
    /// persistent object "_gamemanager" (which starts on a later frame step, not during this
    /// call).
    static GameManager& instance(dd::Engine& engine);

    int LevelNumber() const { return _levelNumber; }
    void LevelNumber(int value) { _levelNumber = value; }
    int VeichleNumber() const { return _vehicleNumber; }
    void VeichleNumber(int value) { _vehicleNumber = value; }
    int Currency() const { return _currency; }
    void Currency(int value) { _currency = value; }
    int GameCounter() const { return _GameCounter; }
    bool TestMode() const { return _testMode; }
    void TestMode(bool value) { _testMode = value; }
    GameOverState gameOverState() const { return _gameOverState; }
    void gameOverState(GameOverState value) { _gameOverState = value; }
    bool rated() const { return _rated; }
    int unlockedLevels() const { return _unlockedLevels; }

    /// Loads the unlocked-level count and the rated flag, and counts this start.
    void LoadPersistantProperites();
    /// Records that the player rated the game.
    void Rateus();
    /// One level further.
    void LevelCompleted();

    void start() override;

    // Fields (registered for scene data and probes).
    int _levelNumber = 1;
    int _vehicleNumber = 1;
    int _unlockedvehicleNumber = 1;
    int _currency = 0;
    int _GameCounter = 0;
    int _unlockedLevels = 1;
    bool _rated = false;
    bool _testMode = false;
    GameOverState _gameOverState = GameOverState::success;
};

}  // namespace dd::core
