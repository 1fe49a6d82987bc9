#pragma once

// A plain C callback that hears the accessory key come (connected 1) and go
// (0); source is the observer or the accessory record.
using ESDeviceCallbackFunction = void (*)(const void* source, int connected, void* userdata);

class ESDeviceCallback {
public:
    ESDeviceCallback(ESDeviceCallbackFunction callback, void* userdata) : callback_(callback), userdata_(userdata) {}

    ESDeviceCallbackFunction callback() const { return callback_; }
    void setCallback(ESDeviceCallbackFunction callback) { callback_ = callback; }
    void* userdata() const { return userdata_; }
    void setUserdata(void* userdata) { userdata_ = userdata; }

private:
    ESDeviceCallbackFunction callback_;
    void* userdata_;
};
