#pragma once
// Start-up of the messaging kit's services: registers their runtime classes (NTVBaseModelObject) and has
// the contact store's new people fetch their profiles through the web API (installProfileRequests).
// Called by the application at start-up and by tests; calling it again is harmless.

namespace zm::msg {

void registerServicesClasses();

}  // namespace zm::msg
