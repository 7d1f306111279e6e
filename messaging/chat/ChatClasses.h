#pragma once
// Registers the chat module's classes made or called by name: the chat opener (the login window calls its
// "loginToQuillo:" and "cancelLoginTop:"), the picture viewer, the chat screen "ZMChatViewController",
// whose maker the chat opener uses (ChatScreens), the recent contacts ("ZMQuillixViewController", and the
// messaging tab's root "MessagingTabRootController"), the check-code screen the shell presents and the
// in-chat browser with its interface file, made by the link hook through ChatScreens, and the face
// keyboard's interface files.

namespace zm::msg {

void registerChatClasses();

}  // namespace zm::msg
