#pragma once
// The gameplay HUD controller. Its statics carry the driver's input from the HUD buttons to
// the vehicle, the chase camera and the rule zones; they live for the whole run of the app and
// are reset to neutral when a gameplay scene starts.
#include <string>

#include "platform/component.h"

class UIManager : public dd::Behaviour {
  public:
    static float race;                ///< accelerator: 1 forward, -1 in reverse, 0 released
    static bool brake;                ///< brake button held
    static int gear;                  ///< -1 neutral, 0 reverse, 1..6 forward
    static std::string turn;          ///< "Left", "Right" or "Straight" (indicators off)
    static bool cameraPressed;        ///< camera button pressed, not yet taken by the camera
    static bool rewardedVideoLoaded;  ///< a rewarded video can offer a second chance

    /// Neutral input: race 0, brake off, gear -1, turn "Straight", no camera request.
    /// rewardedVideoLoaded is left alone.
    static void ResetStaticVariables();
};
