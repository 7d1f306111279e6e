#pragma once
// Registers the chat module's classes made or called by name: the chat opener (the login window calls its
// "loginToQuillo:" and "cancelLoginTop:") and the picture viewer.

namespace zm::msg {

void registerChatClasses();

}  // namespace zm::msg
