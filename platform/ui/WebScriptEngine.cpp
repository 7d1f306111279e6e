/*
 * Runs a page's scripts in a Duktape heap whose memory, running time and timers are limited. The C
 * functions given to scripts find their Impl through the heap's user data and pass reads, changes
 * and navigations on to the host or its current document. Globals, evaluations and timer callbacks
 * enter the heap through guarded, which sets the deadline that Duktape's periodic check compares
 * with the clock, and turns the outcome into a text or an error. After a fatal error the heap is
 * abandoned, so code that uses ctx must first know that abandoned is false.
 */
#include "platform/ui/WebScriptEngine.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/HtmlDocument.h"

#include <duktape.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

namespace ui {

namespace {
constexpr const char* kLogCategory = "ui.webScript";
// Timers shorter than this run after it, as browsers do, so that a zero interval cannot spin the loop.
constexpr double kMinimumTimerInterval = 0.004;

// Every block of a heap carries its size and its place in the heap's list of blocks, so that the heap's
// total is known at every moment and an abandoned heap can be given back block by block.
struct alignas(std::max_align_t) BlockHeader {
    BlockHeader* previous = nullptr;
    BlockHeader* next = nullptr;
    // The bytes Duktape asked for, without this header; used is the sum of these sizes.
    std::size_t size = 0;
};
} // namespace

// The state behind one engine. Its address is the heap's user data, so it must stay where it is
// for as long as the heap lives; the engine shares ownership with a timer callback that is
// running.
struct WebScriptEngine::Impl {
    // Not owned: the bindings call through this pointer, so the host must outlive the engine.
    WebScriptHost* host = nullptr;
    Limits limits;
    std::shared_ptr<WebScriptBudget> budget;
    duk_context* ctx = nullptr;
    std::size_t used = 0;
    // Head of the doubly linked list of live blocks, newest first.
    BlockHeader* blocks = nullptr;
    bool outOfMemory = false;
    // After a fatal stop the heap is never entered again: its blocks are freed without it.
    bool abandoned = false;
    // True while a guarded call is in progress; a nested call sees it and leaves the deadline and
    // flags to the outer one.
    bool running = false;
    // Set when the deadline is first found passed, and cleared when the next outermost run starts.
    bool timedOut = false;
    std::chrono::steady_clock::time_point deadline;
    // Starts at 1, so that 0 can stand for no timer in clearTimer.
    int nextTimer = 1;
    // The native half of each waiting timer. Its callback or source text lies in the heap stash
    // under the same id, and the two are added and removed together while the heap is usable.
    std::map<int, std::shared_ptr<fnd::Timer>> timers;
    // Weak, because a shared pointer to itself would keep this object alive for good.
    std::weak_ptr<Impl> self;

    // The order matters: timers stop first, then a usable heap is destroyed and returns its blocks
    // through release. Freeing the remaining blocks comes last, since the heap itself lives in
    // them.
    ~Impl() {
        dropTimers();
        if (ctx && !abandoned)
            duk_destroy_heap(ctx);
        freeAllBlocks();
    }

    // Leaves the callbacks in the heap stash alone, so it can also be called once the heap is
    // abandoned.
    void dropTimers() {
        for (auto& [id, timer] : timers)
            timer->invalidate();
        timers.clear();
    }
    void freeAllBlocks() {
        while (blocks) {
            BlockHeader* block = blocks;
            // The next pointer is read before the block that contains it is freed.
            blocks = block->next;
            std::free(block);
        }
        used = 0;
    }

    // Runs what is on top of the stack (set up by run) within the budget; answers the outcome text.
    // Uncharged runs (the page's globals) neither draw on the page's budget nor wait for it.
    fnd::Result<std::string> guarded(const std::function<duk_int_t()>& run, bool charged = true);
    void fireTimer(int id);
};

} // namespace ui

// Past the budget the script gets a RangeError. A script that catches it and runs on is stopped for good
// at the next check: a fatal error, which no script can catch, and the heap is abandoned.
extern "C" int zm_duktape_exec_timeout(void* udata) {
    // Duktape passes the heap's user data here, which create sets to the Impl.
    auto* impl = static_cast<ui::WebScriptEngine::Impl*>(udata);
    // Outside a guarded run the deadline is stale or was not set yet, so work such as making or
    // destroying the heap is not interrupted.
    if (!impl || !impl->running)
        return 0;
    if (impl->timedOut)
        duk_fatal(impl->ctx, "the script ran on past its time budget");
    if (std::chrono::steady_clock::now() >= impl->deadline) {
        // Recorded before the RangeError is raised: if the script catches it, the next check finds
        // the flag and takes the fatal path above.
        impl->timedOut = true;
        return 1;
    }
    return 0;
}

extern "C" double zm_duktape_now_ms(void) {
    // Seconds become whole milliseconds, rounded down: 12.3456 gives 12345.
    return std::floor(fnd::now() * 1000.0);
}

namespace ui {

namespace {

using Impl = WebScriptEngine::Impl;

// --- memory under the cap ---

bool overCap(const Impl& impl, std::size_t more) {
    // Compares with the room left instead of adding, so a huge request cannot wrap around. With a
    // cap of 100 and 90 in use, 10 more bytes fit and 11 do not.
    return more > impl.limits.memoryCap - std::min(impl.used, impl.limits.memoryCap);
}

// Sets both of the block's pointers, so a block fresh from malloc or moved by realloc needs no
// preparation.
void link(Impl& impl, BlockHeader* block) {
    block->previous = nullptr;
    block->next = impl.blocks;
    if (impl.blocks)
        impl.blocks->previous = block;
    impl.blocks = block;
}

// The block must be in the list. Its own pointers keep their old values until link sets them
// again.
void unlink(Impl& impl, BlockHeader* block) {
    if (block->previous)
        block->previous->next = block->next;
    else
        impl.blocks = block->next;
    if (block->next)
        block->next->previous = block->previous;
}

// Duktape's allocation callback. A null answer makes Duktape collect garbage and try again before
// it reports an error, so a refusal here does not by itself end the script.
void* allocate(void* udata, duk_size_t size) {
    auto* impl = static_cast<Impl*>(udata);
    if (size == 0)
        return nullptr;
    if (overCap(*impl, size)) {
        // Set for a refusal by the cap, not for a failed malloc, so guarded can name the cap as
        // the cause.
        impl->outOfMemory = true;
        return nullptr;
    }
    auto* block = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!block)
        return nullptr;
    block->size = size;
    link(*impl, block);
    impl->used += size;
    // Duktape gets the memory just behind the header. The header's alignment makes its size a
    // multiple of the strictest standard alignment, so this address suits any ordinary type.
    return block + 1;
}

void release(void* udata, void* pointer) {
    if (!pointer)
        return;
    auto* impl = static_cast<Impl*>(udata);
    // Steps back from the address Duktape knows to the header in front of it.
    BlockHeader* block = static_cast<BlockHeader*>(pointer) - 1;
    unlink(*impl, block);
    impl->used -= block->size;
    std::free(block);
}

void* reallocate(void* udata, void* pointer, duk_size_t size) {
    if (!pointer)
        return allocate(udata, size);
    if (size == 0) {
        release(udata, pointer);
        return nullptr;
    }
    auto* impl = static_cast<Impl*>(udata);
    BlockHeader* block = static_cast<BlockHeader*>(pointer) - 1;
    const std::size_t old = block->size;
    // Only growth is checked against the cap, and only by the difference: going from 100 to 160
    // bytes needs room for 60. Shrinking is allowed even when the heap is full.
    if (size > old && overCap(*impl, size - old)) {
        impl->outOfMemory = true;
        return nullptr;
    }
    // Taken out of the list first, because realloc may move the block and its neighbours would
    // then point at freed memory.
    unlink(*impl, block);
    auto* grown = static_cast<BlockHeader*>(std::realloc(block, sizeof(BlockHeader) + size));
    if (!grown) {
        // A failed realloc leaves the old block valid and still owned by Duktape, so it goes back
        // into the list with its size and the total unchanged.
        link(*impl, block);
        return nullptr;
    }
    grown->size = size;
    link(*impl, grown);
    impl->used = impl->used - old + size;
    return grown + 1;
}

// --- helpers of the bindings ---

Impl& implOf(duk_context* ctx) {
    // The heap's user data leads back to the Impl, so the bindings need no global variable and
    // several engines can exist side by side.
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    return *static_cast<Impl*>(functions.udata);
}

// Converts the stack value in place and copies it by length, so embedded zero characters survive.
// An argument the script left out arrives as the text "undefined".
std::string stringArgument(duk_context* ctx, duk_idx_t index) {
    duk_size_t length = 0;
    const char* text = duk_safe_to_lstring(ctx, index, &length);
    return std::string(text, length);
}

void pushText(duk_context* ctx, const std::string& text) {
    duk_push_lstring(ctx, text.data(), text.size());
}

// Asked of the host on each call, not kept, because the current document can change between calls;
// null while no page is shown.
HtmlDocument* documentOf(duk_context* ctx) {
    return implOf(ctx).host->scriptDocument();
}

// Leaves one value on the stack: null, or a new object that holds the node's id instead of a
// pointer. Two lookups of the same node therefore give objects that are not equal under ===.
void pushElement(duk_context* ctx, const HtmlNode* node) {
    if (!node) {
        duk_push_null(ctx);
        return;
    }
    duk_push_object(ctx);
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, "elementPrototype");
    // Takes the prototype off the stack and sets it on the new object, which lies below the stash
    // at index -3.
    duk_set_prototype(ctx, -3);
    duk_pop(ctx);
    duk_push_number(ctx, static_cast<double>(node->id()));
    // A hidden symbol cannot be written as a property name in a script, so page code cannot read
    // the id or replace it by assignment.
    duk_put_prop_string(ctx, -2, DUK_HIDDEN_SYMBOL("zmNode"));
}

// The element behind `this`, or none when it left the document.
const HtmlNode* thisElement(duk_context* ctx) {
    duk_push_this(ctx);
    duk_get_prop_string(ctx, -1, DUK_HIDDEN_SYMBOL("zmNode"));
    // An object without a stored id gives 0, which the test below treats as no element.
    const double id = duk_get_number_default(ctx, -1, 0);
    duk_pop_2(ctx);
    HtmlDocument* document = documentOf(ctx);
    return (document && id > 0) ? document->nodeWithId(static_cast<std::uint64_t>(id)) : nullptr;
}

// Without a setter the property is read-only: an assignment is ignored in sloppy code and throws a
// TypeError in strict code.
void defineAccessor(duk_context* ctx, duk_idx_t object, const char* name, duk_c_function getter, duk_c_function setter) {
    // A relative index such as -1 would point at something else after the pushes below, so it is
    // made absolute first.
    object = duk_normalize_index(ctx, object);
    duk_push_string(ctx, name);
    duk_uint_t flags = DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE;
    // duk_def_prop expects the key, the getter and then the setter on the stack, in this order,
    // and removes them.
    duk_push_c_function(ctx, getter, 0);
    if (setter) {
        duk_push_c_function(ctx, setter, 1);
        flags |= DUK_DEFPROP_HAVE_SETTER;
    }
    duk_def_prop(ctx, object, flags);
}

// The argument count is fixed: Duktape fills missing arguments with undefined and drops extra
// ones, so a binding can read its indexes without checking how many were passed.
void defineMethod(duk_context* ctx, duk_idx_t object, const char* name, duk_c_function function, duk_idx_t arguments) {
    object = duk_normalize_index(ctx, object);
    duk_push_c_function(ctx, function, arguments);
    duk_put_prop_string(ctx, object, name);
}

// --- document ---

duk_ret_t documentTitle(duk_context* ctx) {
    HtmlDocument* document = documentOf(ctx);
    pushText(ctx, document ? document->title() : std::string());
    return 1;
}

duk_ret_t setDocumentTitle(duk_context* ctx) {
    if (HtmlDocument* document = documentOf(ctx)) {
        document->setTitle(stringArgument(ctx, 0));
        implOf(ctx).host->scriptDocumentChanged();
    }
    return 0;
}

duk_ret_t documentCookie(duk_context* ctx) {
    pushText(ctx, implOf(ctx).host->scriptCookies());
    return 1;
}

duk_ret_t setDocumentCookie(duk_context* ctx) {
    implOf(ctx).host->scriptSetCookie(stringArgument(ctx, 0));
    return 0;
}

duk_ret_t documentBody(duk_context* ctx) {
    HtmlDocument* document = documentOf(ctx);
    pushElement(ctx, document ? document->body() : nullptr);
    return 1;
}

duk_ret_t getElementById(duk_context* ctx) {
    HtmlDocument* document = documentOf(ctx);
    pushElement(ctx, document ? document->elementById(stringArgument(ctx, 0)) : nullptr);
    return 1;
}

// Answers a plain array filled at the time of the call, which does not follow later changes of the
// document; it is empty when there is no document.
duk_ret_t getElementsByTagName(duk_context* ctx) {
    HtmlDocument* document = documentOf(ctx);
    const std::string tag = stringArgument(ctx, 0);
    duk_push_array(ctx);
    if (document) {
        duk_uarridx_t index = 0;
        for (const HtmlNode* node : document->elementsByTagName(tag)) {
            pushElement(ctx, node);
            duk_put_prop_index(ctx, -2, index++);
        }
    }
    return 1;
}

// --- location and window ---

duk_ret_t locationHref(duk_context* ctx) {
    pushText(ctx, implOf(ctx).host->scriptLocation());
    return 1;
}

// Serves location.href, assign, replace and window.open alike. A relative address is resolved
// against the document, or passed on as written when there is none.
duk_ret_t navigate(duk_context* ctx) {
    HtmlDocument* document = documentOf(ctx);
    const std::string target = stringArgument(ctx, 0);
    implOf(ctx).host->scriptNavigate(document ? document->resolve(target) : target);
    return 0;
}

duk_ret_t reload(duk_context* ctx) {
    implOf(ctx).host->scriptReload();
    return 0;
}

// --- elements ---

duk_ret_t elementId(duk_context* ctx) {
    const HtmlNode* node = thisElement(ctx);
    pushText(ctx, node ? node->attribute("id").value_or("") : std::string());
    return 1;
}

duk_ret_t elementTagName(duk_context* ctx) {
    const HtmlNode* node = thisElement(ctx);
    std::string tag = node ? node->tag() : std::string();
    // Upper case as scripts expect from tagName: div reads as DIV. The unsigned char parameter
    // matters, since toupper is undefined for negative values.
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::toupper(c); });
    pushText(ctx, tag);
    return 1;
}

duk_ret_t elementInnerHtml(duk_context* ctx) {
    const HtmlNode* node = thisElement(ctx);
    // A node was found through the document, so the document is not null in this branch; the other
    // element getters rely on this too.
    pushText(ctx, node ? documentOf(ctx)->innerHtml(*node) : std::string());
    return 1;
}

// As in the setters below, a write to an element that has left the document is dropped without an
// exception, and the host is not told of a change.
duk_ret_t setElementInnerHtml(duk_context* ctx) {
    if (const HtmlNode* node = thisElement(ctx)) {
        documentOf(ctx)->setInnerHtml(*node, stringArgument(ctx, 0));
        implOf(ctx).host->scriptDocumentChanged();
    }
    return 0;
}

duk_ret_t elementText(duk_context* ctx) {
    const HtmlNode* node = thisElement(ctx);
    pushText(ctx, node ? node->textContent() : std::string());
    return 1;
}

duk_ret_t setElementText(duk_context* ctx) {
    if (const HtmlNode* node = thisElement(ctx)) {
        documentOf(ctx)->setTextContent(*node, stringArgument(ctx, 0));
        implOf(ctx).host->scriptDocumentChanged();
    }
    return 0;
}

duk_ret_t elementValue(duk_context* ctx) {
    const HtmlNode* node = thisElement(ctx);
    pushText(ctx, node ? documentOf(ctx)->controlValue(*node) : std::string());
    return 1;
}

duk_ret_t setElementValue(duk_context* ctx) {
    if (const HtmlNode* node = thisElement(ctx)) {
        documentOf(ctx)->setControlValue(*node, stringArgument(ctx, 0));
        implOf(ctx).host->scriptDocumentChanged();
    }
    return 0;
}

duk_ret_t elementChecked(duk_context* ctx) {
    const HtmlNode* node = thisElement(ctx);
    // The presence of the attribute decides, not its value, so checked="false" still reads as
    // true.
    duk_push_boolean(ctx, node && node->hasAttribute("checked"));
    return 1;
}

duk_ret_t setElementChecked(duk_context* ctx) {
    if (const HtmlNode* node = thisElement(ctx)) {
        if (duk_to_boolean(ctx, 0))
            documentOf(ctx)->setAttribute(*node, "checked", "checked");
        else
            documentOf(ctx)->removeAttribute(*node, "checked");
        implOf(ctx).host->scriptDocumentChanged();
    }
    return 0;
}

// Gives the resolved address, while getAttribute("href") gives the text as written. A missing
// attribute reads as an empty string.
duk_ret_t elementHref(duk_context* ctx) {
    const HtmlNode* node = thisElement(ctx);
    const auto href = node ? node->attribute("href") : std::nullopt;
    pushText(ctx, href ? documentOf(ctx)->resolve(*href) : std::string());
    return 1;
}

duk_ret_t getAttribute(duk_context* ctx) {
    const HtmlNode* node = thisElement(ctx);
    const auto value = node ? node->attribute(stringArgument(ctx, 0)) : std::nullopt;
    // Null tells a missing attribute apart from one that is present but empty.
    if (value)
        pushText(ctx, *value);
    else
        duk_push_null(ctx);
    return 1;
}

duk_ret_t setAttribute(duk_context* ctx) {
    if (const HtmlNode* node = thisElement(ctx)) {
        documentOf(ctx)->setAttribute(*node, stringArgument(ctx, 0), stringArgument(ctx, 1));
        implOf(ctx).host->scriptDocumentChanged();
    }
    return 0;
}

duk_ret_t removeAttribute(duk_context* ctx) {
    if (const HtmlNode* node = thisElement(ctx)) {
        documentOf(ctx)->removeAttribute(*node, stringArgument(ctx, 0));
        implOf(ctx).host->scriptDocumentChanged();
    }
    return 0;
}

duk_ret_t click(duk_context* ctx) {
    if (const HtmlNode* node = thisElement(ctx))
        implOf(ctx).host->scriptClick(*node);
    return 0;
}

duk_ret_t submit(duk_context* ctx) {
    if (const HtmlNode* node = thisElement(ctx))
        implOf(ctx).host->scriptSubmit(*node);
    return 0;
}

// --- timers ---

duk_ret_t addTimer(duk_context* ctx, bool repeats) {
    Impl& impl = implOf(ctx);
    if (!duk_is_callable(ctx, 0) && !duk_is_string(ctx, 0))
        return DUK_RET_TYPE_ERROR;
    if (impl.timers.size() >= WebScriptEngine::kMaxPendingTimers)
        return DUK_RET_RANGE_ERROR;
    // The script gives milliseconds, the main loop takes seconds: 250 becomes 0.25. A missing or
    // non-numeric delay counts as 0 and is raised to 0.004; an infinite one is replaced by the
    // minimum below.
    const double delay = std::max(kMinimumTimerInterval, duk_get_number_default(ctx, 1, 0) / 1000.0);
    const int id = impl.nextTimer++;
    // The stash keeps the callback reachable, otherwise the garbage collector could free it before
    // the timer fires.
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, "timers");
    duk_dup(ctx, 0);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(id));
    duk_pop_2(ctx);
    // The main loop's closure holds a weak pointer, so a waiting timer does not keep the engine
    // alive, and one that fires after the engine is gone does nothing.
    std::weak_ptr<Impl> weak = impl.self;
    impl.timers[id] = fnd::MainLoop::main().scheduleTimer(
        std::isfinite(delay) ? delay : kMinimumTimerInterval, repeats,
        [weak, id](fnd::Timer&) {
            if (auto alive = weak.lock())
                alive->fireTimer(id);
        },
        &impl, "webScriptTimer");
    duk_push_int(ctx, id);
    return 1;
}

// Does nothing for an unknown id, so clearing a timer twice is harmless. It uses the heap, so it
// must not be called after the heap was abandoned; it leaves the stack as it found it.
void removeTimer(Impl& impl, int id) {
    auto it = impl.timers.find(id);
    if (it == impl.timers.end())
        return;
    it->second->invalidate();
    impl.timers.erase(it);
    duk_push_heap_stash(impl.ctx);
    duk_get_prop_string(impl.ctx, -1, "timers");
    duk_del_prop_index(impl.ctx, -1, static_cast<duk_uarridx_t>(id));
    duk_pop_2(impl.ctx);
}

duk_ret_t setTimeout(duk_context* ctx) {
    return addTimer(ctx, false);
}

duk_ret_t setInterval(duk_context* ctx) {
    return addTimer(ctx, true);
}

duk_ret_t clearTimer(duk_context* ctx) {
    // Anything that is not a number becomes 0, an id no timer has.
    removeTimer(implOf(ctx), duk_get_int_default(ctx, 0, 0));
    return 0;
}

// Must run before any page script: addTimer and pushElement expect the stash entries made here.
// Each push is matched by a put or a pop, so the stack ends as it began.
void installGlobals(duk_context* ctx) {
    duk_push_global_object(ctx);
    // window is the global object itself, so window.setTimeout and setTimeout are the same
    // property.
    duk_dup(ctx, -1);
    duk_put_prop_string(ctx, -2, "window");

    // The stash belongs to the heap but is not visible to scripts, so a page cannot reach the
    // timer table through it.
    duk_push_heap_stash(ctx);
    duk_push_object(ctx);
    duk_put_prop_string(ctx, -2, "timers");
    duk_push_object(ctx); // the prototype of every element object
    defineAccessor(ctx, -1, "id", elementId, nullptr);
    defineAccessor(ctx, -1, "tagName", elementTagName, nullptr);
    defineAccessor(ctx, -1, "innerHTML", elementInnerHtml, setElementInnerHtml);
    defineAccessor(ctx, -1, "textContent", elementText, setElementText);
    defineAccessor(ctx, -1, "innerText", elementText, setElementText);
    defineAccessor(ctx, -1, "value", elementValue, setElementValue);
    defineAccessor(ctx, -1, "checked", elementChecked, setElementChecked);
    defineAccessor(ctx, -1, "href", elementHref, nullptr);
    defineMethod(ctx, -1, "getAttribute", getAttribute, 1);
    defineMethod(ctx, -1, "setAttribute", setAttribute, 2);
    defineMethod(ctx, -1, "removeAttribute", removeAttribute, 1);
    defineMethod(ctx, -1, "click", click, 0);
    defineMethod(ctx, -1, "submit", submit, 0);
    duk_put_prop_string(ctx, -2, "elementPrototype");
    duk_pop(ctx); // stash

    duk_push_object(ctx); // document
    defineAccessor(ctx, -1, "title", documentTitle, setDocumentTitle);
    defineAccessor(ctx, -1, "cookie", documentCookie, setDocumentCookie);
    defineAccessor(ctx, -1, "body", documentBody, nullptr);
    defineMethod(ctx, -1, "getElementById", getElementById, 1);
    defineMethod(ctx, -1, "getElementsByTagName", getElementsByTagName, 1);
    duk_push_object(ctx); // location
    defineAccessor(ctx, -1, "href", locationHref, navigate);
    defineMethod(ctx, -1, "assign", navigate, 1);
    defineMethod(ctx, -1, "replace", navigate, 1);
    defineMethod(ctx, -1, "reload", reload, 0);
    defineMethod(ctx, -1, "toString", locationHref, 0);
    // One location object serves both owners. Each put removes a value, so index -3 means the
    // document the first time and the global object the second.
    duk_dup(ctx, -1);
    duk_put_prop_string(ctx, -3, "location"); // document.location
    duk_put_prop_string(ctx, -3, "location"); // window.location
    duk_put_prop_string(ctx, -2, "document");

    defineMethod(ctx, -1, "open", navigate, 1);
    defineMethod(ctx, -1, "setTimeout", setTimeout, 2);
    defineMethod(ctx, -1, "setInterval", setInterval, 2);
    defineMethod(ctx, -1, "clearTimeout", clearTimer, 1);
    defineMethod(ctx, -1, "clearInterval", clearTimer, 1);
    duk_pop(ctx); // global
}

// Reads the top of the stack without removing it; guarded pops it afterwards.
std::string resultText(duk_context* ctx) {
    if (duk_is_string(ctx, -1) || duk_is_number(ctx, -1) || duk_is_boolean(ctx, -1))
        return stringArgument(ctx, -1);
    return {};
}

} // namespace

// Can be negative, because a run may end a little after its deadline; guarded treats zero and
// below as spent.
double WebScriptBudget::remaining() {
    forgetOld();
    return m_budget - m_spent;
}

void WebScriptBudget::spend(double seconds) {
    // Stamped with the end of the run, so its whole time counts until a full window after it
    // ended. Appending keeps the entries in time order, which forgetOld relies on.
    m_uses.push_back({fnd::now(), seconds});
    m_spent += seconds;
}

void WebScriptBudget::forgetOld() {
    const double start = fnd::now() - m_window;
    // The oldest use is in front, so the loop can stop at the first one still inside the window.
    while (!m_uses.empty() && m_uses.front().at <= start) {
        m_spent -= m_uses.front().seconds;
        m_uses.pop_front();
    }
    if (m_uses.empty())
        m_spent = 0; // no drift from the sums
}

// The given function must leave exactly one value on the stack, the result or the error, and
// return Duktape's outcome code. Nested calls, such as a host that evaluates again from a
// callback, share the outer deadline and are not charged separately, which would count their time
// twice.
fnd::Result<std::string> WebScriptEngine::Impl::guarded(const std::function<duk_int_t()>& run, bool charged) {
    const bool outermost = !running;
    const auto started = std::chrono::steady_clock::now();
    if (outermost) {
        // The smaller limit wins: with 3.5 of 4 seconds spent in the window, a run allowed 2
        // seconds gets 0.5. A refused run returns before anything starts and costs nothing.
        const double allowed = charged ? std::min(limits.timeBudget, budget->remaining()) : limits.timeBudget;
        if (allowed <= 0)
            return fnd::makeError(kWebScriptErrorDomain, kWebScriptErrorTimedOut, "the page's scripts used up their time");
        running = true;
        timedOut = false;
        outOfMemory = false;
        deadline = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(allowed));
    }
    duk_int_t outcome = DUK_EXEC_ERROR;
    std::string text;
    try {
        outcome = run();
        // Still inside the try and the deadline, because turning a thrown object into text can run
        // the script's own toString.
        text = outcome == DUK_EXEC_SUCCESS ? resultText(ctx) : stringArgument(ctx, -1);
        duk_pop(ctx);
    } catch (const std::runtime_error& fatalError) {
        // A fatal error (the hard stop of a runaway script among them) leaves the heap unusable.
        fnd::logText(fnd::LogLevel::Warning, kLogCategory, std::string("the script engine stopped: ") + fatalError.what());
        abandoned = true;
        dropTimers();
    }
    if (outermost) {
        running = false;
        if (charged)
            budget->spend(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    if (abandoned) {
        // Freed only by the outermost call, since outer calls still have Duktape frames on the C++
        // stack that use this memory.
        if (outermost)
            freeAllBlocks();
        return fnd::makeError(kWebScriptErrorDomain, timedOut ? kWebScriptErrorTimedOut : kWebScriptErrorThrown,
                              timedOut ? "the script ran past its time budget" : "the script engine stopped");
    }
    // Success is tested before the flags: a script may catch the RangeError and finish before the
    // next check, or an allocation refused by the cap may succeed after a garbage collection.
    if (outcome == DUK_EXEC_SUCCESS)
        return text;
    if (timedOut)
        return fnd::makeError(kWebScriptErrorDomain, kWebScriptErrorTimedOut, "the script ran past its time budget");
    if (outOfMemory)
        return fnd::makeError(kWebScriptErrorDomain, kWebScriptErrorOutOfMemory, "the script reached the memory cap");
    return fnd::makeError(kWebScriptErrorDomain, kWebScriptErrorThrown, text);
}

void WebScriptEngine::Impl::fireTimer(int id) {
    if (abandoned)
        return;
    auto it = timers.find(id);
    if (it == timers.end())
        return;
    // Read now, because a one-shot timer is erased inside the run and the iterator is then no
    // longer valid.
    const bool repeats = it->second->repeats();
    const auto self = this->self.lock(); // the callback may end the page
    auto outcome = guarded([this, id, repeats] {
        duk_push_heap_stash(ctx);
        duk_get_prop_string(ctx, -1, "timers");
        duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(id));
        // The two removals take out the timer table and then the stash from beneath the callback,
        // leaving it alone on top.
        duk_remove(ctx, -2);
        duk_remove(ctx, -2);
        // A one-shot timer is removed before its callback runs, so its place is free if the
        // callback sets a new timer. The stack still holds the callback.
        if (!repeats)
            removeTimer(*this, id);
        if (duk_is_string(ctx, -1)) {
            duk_size_t length = 0;
            const char* source = duk_get_lstring(ctx, -1, &length);
            // Copied because the pop may let the heap free the string while its text is still
            // needed.
            std::string copy(source, length);
            duk_pop(ctx);
            return duk_peval_lstring(ctx, copy.data(), copy.size());
        }
        return duk_pcall(ctx, 0);
    });
    if (!outcome) {
        fnd::logText(fnd::LogLevel::Warning, kLogCategory, "a timer's script failed: " + outcome.error().describe());
        // A run refused for lack of budget did not reach the removal above, so even a one-shot
        // timer may still be registered. An interval whose callback merely throws stays and fires
        // again.
        if (outcome.error().code == kWebScriptErrorTimedOut && !abandoned)
            removeTimer(*this, id); // a runaway or refused timer is not run again
    }
}

std::unique_ptr<WebScriptEngine> WebScriptEngine::create(WebScriptHost& host, Limits limits,
                                                         std::shared_ptr<WebScriptBudget> budget) {
    // Shared ownership lets timer closures hold weak pointers to it. On the early returns below
    // its destructor releases whatever was already made.
    auto impl = std::make_shared<Impl>();
    impl->host = &host;
    impl->limits = limits;
    // A budget passed in carries over the time already spent by an earlier engine of the same
    // page.
    impl->budget = budget ? std::move(budget) : std::make_shared<WebScriptBudget>(limits.pageBudget, limits.pageWindow);
    impl->self = impl;
    // No fatal handler of our own: the library's throws a C++ exception that no script can catch and
    // that reaches guarded(), which abandons the heap instead of ending the process.
    impl->ctx = duk_create_heap(allocate, reallocate, release, impl.get(), nullptr);
    if (!impl->ctx)
        return nullptr;
    // The globals are made under the same guard as any script, so that a failure is an answer.
    auto installed = impl->guarded([&] {
        // The protected call takes no arguments and leaves one value, undefined or the error, just
        // as guarded expects. It is not charged, so an engine can be made even when the page's
        // budget is spent.
        return duk_safe_call(impl->ctx, [](duk_context* ctx, void*) -> duk_ret_t {
            installGlobals(ctx);
            duk_push_undefined(ctx);
            return 1;
        }, nullptr, 0, 1);
    }, false);
    if (!installed) {
        fnd::logText(fnd::LogLevel::Error, kLogCategory, "the page globals could not be made: " + installed.error().describe());
        return nullptr;
    }
    return std::unique_ptr<WebScriptEngine>(new WebScriptEngine(std::move(impl)));
}

WebScriptEngine::WebScriptEngine(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Drops the engine's share of the Impl. If a timer's script is what ended the page, fireTimer
// holds another share until its run has returned.
WebScriptEngine::~WebScriptEngine() = default;

fnd::Result<std::string> WebScriptEngine::evaluate(std::string_view source) {
    // Once the heap is abandoned its memory is freed and ctx points to nothing usable, so this
    // test must come before any use of it.
    if (m_impl->abandoned)
        return fnd::makeError(kWebScriptErrorDomain, kWebScriptErrorUnavailable, "the script engine was stopped");
    return m_impl->guarded([&] { return duk_peval_lstring(m_impl->ctx, source.data(), source.size()); });
}

std::size_t WebScriptEngine::pendingTimerCount() const {
    // Counts an interval until it is cleared or dropped, but not a one-shot timer whose callback
    // has begun.
    return m_impl->timers.size();
}

bool WebScriptEngine::isUsable() const {
    return !m_impl->abandoned;
}

std::size_t WebScriptEngine::memoryInUse() const {
    // Leaves out the block headers, and is 0 after an abandoned heap was freed.
    return m_impl->used;
}

} // namespace ui
