#pragma once
// The application's style sheet, installed as the toolkit's global sheet at launch: the page dots of
// every page control (white for the current page, grey for the others), the brand picture buttons
// ("palvoBrandButton:", darkened while pressed or selected) and the small pull-down arrow button
// ("pullDownButton:").

#include "platform/ui/StyleSheet.h"

namespace zm {

class ZMStyleSheet : public ui::StyleSheet {
public:
    static rt::Ref<ZMStyleSheet> create() { return rt::Ref<ZMStyleSheet>(new ZMStyleSheet()); }

    // Makes a new sheet the toolkit's global one (the launch sequence calls this once).
    static void install();

protected:
    ZMStyleSheet();
};

}  // namespace zm
