#pragma once
// How one game module opens a screen of another that it cannot link (the museum opens the butterfly detail,
// which lives with the game screen, so the game screen makes the museum by its class name): the screen is
// made by name and then takes the game's context.

#include <memory>

namespace zm::ar {

class ZMFluvaneHelper;

class FVFluvaneHelperUser {
public:
    virtual ~FVFluvaneHelperUser() = default;
    virtual void setFluvaneHelper(std::shared_ptr<ZMFluvaneHelper> helper) = 0;
};

}  // namespace zm::ar
