#pragma once
// Registers the chat module's classes made or called by name: the chat opener (the login window calls its
// "loginToQuillo:" and "cancelLoginTop:"), the picture viewer and the chat screen "ZMChatViewController",
// whose maker the chat opener uses (ChatScreens).

namespace zm::msg {

void registerChatClasses();

}  // namespace zm::msg
