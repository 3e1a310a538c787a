#pragma once
// The hook that asks the device for app-tracking consent. This platform has no
// such prompt, so the request does nothing.

class AppTrackingTransparencyRequest {
public:
    void SendAppTrackingRequest(bool /*showOneTime*/) {}
};
