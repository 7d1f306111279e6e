#pragma once
// The program's adapters between the shell and the feature modules it links: the cart count behind
// the application's cart badge, the shell services the search and browsing code asks for (pictures,
// location events, the action overlay), the page taps of the home documents, the messaging
// configuration's safe links for the browser's link check, the payment hand-off of features outside the
// shopping screens, the sharing kit's share-bind report for the item page, the driver's page schemes, the
// camera's pictures of the setting "camera.frames", and the messaging adapters (MessagingHooks.h).

namespace zm::app {

// Installs every adapter, after the modules' registrations; installing again replaces them.
void installProgramHooks();

}  // namespace zm::app
