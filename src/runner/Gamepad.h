// Game pads: a device-independent pad record with the current and previous
// step's button values (0..1) and axis values (-1..1), the pad array, the
// back end that fills four standard pads once per step, and the gamepad_*
// built-ins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CGamepad
{
  public:
    CGamepad(int buttons, int axes);
    ~CGamepad() = default;

    void SetConnected(bool on);
    bool IsConnected() const { return connected_; }
    void SetDescription(const char* text);
    const std::string& Description() const { return description_; }
    void Update(const float* buttons, const float* axes);
    void SetVibration(float left, float right);
    float VibrationLeft() const { return vibrationLeft_; }
    float VibrationRight() const { return vibrationRight_; }

    int ButtonCount() const { return connected_ ? buttonCount_ : 0; }
    int AxisCount() const { return connected_ ? axisCount_ : 0; }
    bool ButtonDown(int code) const;
    bool ButtonPressed(int code) const;
    bool ButtonReleased(int code) const;
    float ButtonValue(int code) const;
    float AxisValue(int code) const;

    float buttonThreshold = 0.5f;
    float axisDeadzone = 0.0f;

  private:
    float AxisAsButton(int code, bool previous) const;
    float ValueOf(int code, bool previous) const;
    void ClearValues();

    bool connected_ = false;
    int buttonCount_;
    int axisCount_;
    std::vector<float> previousButtons_;
    std::vector<float> buttons_;
    std::vector<float> axes_;
    std::vector<float> previousAxes_;
    float vibrationLeft_ = 0.0f;
    float vibrationRight_ = 0.0f;
    std::string description_;
};

// Button codes: bit 0x1000 reads an axis as a button (0x2000 its negative
// direction); axis codes: 0x8000 turns the sign, 0x1000 reads a button slot.
constexpr int kPadAxisAsButton = 0x1000;
constexpr int kPadNegativeDirection = 0x2000;
constexpr int kPadIgnoredBit = 0x4000;
constexpr int kPadSignTurned = 0x8000;

// Script constants gp_face1 .. gp_axisrv in the pad's own codes.
int Gamepad_MapButton(int code);
int Gamepad_MapAxis(int code);

// The pad array.
int Gamepads_Count();
CGamepad* Gamepads_Get(int index);
void Gamepads_Resize(int count);
// Pads that come and go post the asynchronous System event (75) with a map
// of "event_type" ("gamepad discovered" or "gamepad lost") and "pad_index".
// Posts "gamepad discovered" for every connected pad (game restart).
void Gamepads_AnnounceAll();

// The pad back end (standard pads through the platform's pad slots).
void XInput_Start();
void XInput_Detect();
void XInput_Poll();
bool XInput_IsLoaded();
void XInput_WarnMissing();
void XInput_End();

// Registers the gamepad_* built-ins, then starts the back end.
void InitFunctions_Gamepad();
