// The messaging tab's item, and the chat screens' pictures: stretchable bubbles with their tails, the voice marks and their animation
// frames, the toolbar and its buttons, the press-to-talk button, the recording boxes' marks and level
// bars, the time tip, the avatar frame, the item card, the emoticon preview bubble and the background; the
// recent contacts' default avatar, the apology overlay's buttons, and the face keyboard's and list picker's
// pictures.

#include "tools/shellpictures/ChatPictures.h"
#include "tools/shellpictures/PictureKit.h"

#include <cmath>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Point;
using gfx::Rect;

// Fill and edge go in pairs, white for bubbles with the tail at the left and green for those at
// the right; bubble() picks the pair by side. kInk is the grey of the toolbar signs, the talk
// label and the left voice marks.
const Color kIncoming = Color::rgb255(255, 255, 255);
const Color kIncomingEdge = Color::rgb255(196, 200, 206);
const Color kOutgoing = Color::rgb255(186, 226, 150);
const Color kOutgoingEdge = Color::rgb255(140, 186, 104);
const Color kInk = Color::rgb255(96, 104, 114);

// Starts a path of its own and leaves its colour as the context's fill, so callers use it before
// they begin a path and set their fill afterwards. Borders are made by two calls: the edge colour
// first, then the face one point further in with a radius smaller by one, which keeps the corners
// parallel.
void rounded(gfx::GraphicsContext& ctx, const Rect& r, double radius, const Color& fill) {
    ctx.setFillColor(fill);
    ctx.beginPath();
    ctx.addRoundedRect(r, gfx::CornerRadii::all(radius));
    ctx.fillPath();
}

// A bubble with its tail at the side it comes from, 16 points from the top.
PictureDraw bubble(bool right) {
    return [right](gfx::GraphicsContext& ctx, double w, double h) {
        const Color fill = right ? kOutgoing : kIncoming;
        const Color edge = right ? kOutgoingEdge : kIncomingEdge;
        // The body leaves 7 points free on the tail's side and 1 on the other. In 40 by 36 a right
        // bubble's body runs from x 1 to 33, a left one's from 7 to 39.
        const Rect body = right ? Rect{1, 1, w - 8, h - 2} : Rect{7, 1, w - 8, h - 2};
        // The first pass paints the whole shape in the edge colour, the second a smaller one in
        // the fill, and what stays uncovered is the border. Swapped, the edge colour would hide
        // the fill.
        for (int pass = 0; pass < 2; ++pass) {
            const double grow = pass == 0 ? 1 : 0;
            const Color colour = pass == 0 ? edge : fill;
            // With grow at 1 the inset is 0 and the body keeps its full size; with grow at 0 it
            // shrinks by a point on all sides.
            rounded(ctx, body.inset(-grow + 1, -grow + 1), 9, colour);
            ctx.setFillColor(colour);
            ctx.beginPath();
            // The base lies one point inside the body, on the edge of the second pass's smaller
            // body. For a right bubble that is x 32, so the tail's fill covers the border from 32
            // to 33 and leaves no line between bubble and tail.
            const double base = right ? body.maxX() - 1 : body.minX() + 1;
            // For a box 40 wide the right tip lies at 39.5 in the edge pass and 38.5 in the fill
            // pass; on the left it is 0.5 and then 1.5. The tail's heights are fixed from the top,
            // with the tip at y 17, whatever the box's height.
            const double tip = right ? w - 0.5 + grow - 1 : 0.5 - grow + 1;
            ctx.moveTo({base, 12 - grow});
            ctx.lineTo({tip, 17});
            ctx.lineTo({base, 22 + grow});
            ctx.closePath();
            ctx.fillPath();
        }
    };
}

// Sound waves from a point at the side the voice comes from: `arcs` of three.
PictureDraw voiceMark(bool right, int arcs) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(right ? Color::rgb255(70, 120, 40) : kInk);
        ctx.setFillColor(right ? Color::rgb255(70, 120, 40) : kInk);
        ctx.setLineWidth(2.5);
        ctx.setLineCap(gfx::LineCap::Round);
        const Point origin{right ? w - 4 : 4, h / 2};
        // The dot counts as the first of the arcs. So 0 leaves the picture empty, 1 gives the dot
        // alone, 2 adds the arc of radius 6 and 3 the one of radius 12.
        if (arcs > 0)
            ctx.fillEllipse({origin.x - 2.5, origin.y - 2.5, 5, 5});
        for (int i = 1; i < arcs; ++i) {
            const double radius = 6.0 * i;
            // A fresh path for each arc; in a shared one a line would join the end of one arc to
            // the start of the next. The quarter circles open away from the dot, to the left for a
            // right mark and to the right for a left one.
            ctx.beginPath();
            if (right)
                ctx.addArc(origin, radius, M_PI * 0.75, M_PI * 1.25, false);
            else
                ctx.addArc(origin, radius, -M_PI * 0.25, M_PI * 0.25, false);
            ctx.strokePath();
        }
    };
}

// A microphone in the box, for the talk button and the level box.
void microphone(gfx::GraphicsContext& ctx, const Rect& box, const Color& ink, double line) {
    const double w = box.width(), h = box.height();
    // The radius is half the capsule's width, which makes its ends half circles. The widths here
    // follow the box's width and the heights its height, so a box of other proportions also shifts
    // the parts against each other.
    rounded(ctx, {box.x() + w * 0.3, box.y(), w * 0.4, h * 0.62}, w * 0.2, ink);
    ctx.setStrokeColor(ink);
    ctx.setLineWidth(line);
    ctx.setLineCap(gfx::LineCap::Round);
    ctx.beginPath();
    ctx.addArc({box.midX(), box.y() + h * 0.42}, w * 0.36, 0, M_PI, false);
    ctx.strokePath();
    ctx.beginPath();
    ctx.moveTo({box.midX(), box.y() + h * 0.78});
    ctx.lineTo({box.midX(), box.maxY() - line});
    // The foot lies half a line above the box's bottom, so the lower edge of its stroke ends
    // exactly on it.
    ctx.moveTo({box.x() + w * 0.28, box.maxY() - line / 2});
    ctx.lineTo({box.maxX() - w * 0.28, box.maxY() - line / 2});
    ctx.strokePath();
}

// A round toolbar button with its sign.
PictureDraw toolbarButton(bool pressed, const std::function<void(gfx::GraphicsContext&, const Rect&, const Color&)>& sign) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        const Rect face{2, 2, w - 4, h - 4};
        ctx.setFillColor(Color::rgb255(150, 156, 164));
        // A grey disc one point larger than the face, painted first; the part the face leaves
        // uncovered is the rim.
        ctx.fillEllipse(face.inset(-1, -1));
        ctx.saveGState();
        ctx.beginPath();
        ctx.addEllipse(face);
        // The clip cuts the gradient to a round face, and restoreGState lifts it again before the
        // sign is drawn.
        ctx.clip();
        ctx.drawLinearGradient({{pressed ? Color::rgb255(200, 204, 210) : Color::whiteColor(),
                                 pressed ? Color::rgb255(170, 176, 184) : Color::rgb255(228, 231, 235)},
                                {0, 1}},
                               {0, face.y()}, {0, face.maxY()});
        ctx.restoreGState();
        // In a 36 point button the face is 32 across and the sign gets the 16 by 16 in its middle.
        // Pressing darkens the face alone; the sign keeps its ink.
        sign(ctx, face.inset(8, 8), kInk);
    };
}

void keyboardSign(gfx::GraphicsContext& ctx, const Rect& r, const Color& ink) {
    ctx.setStrokeColor(ink);
    ctx.setLineWidth(1.5);
    ctx.strokeRect({r.x(), r.y() + r.height() * 0.2, r.width(), r.height() * 0.6});
    ctx.setFillColor(ink);
    // Two rows of four keys. In a 16 point sign they stand 2.75 apart and are 2 wide, leaving 0.75
    // between them; the spacing grows with the sign but the key size doesn't.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            ctx.fillRect({r.x() + 2.5 + column * (r.width() - 5) / 4, r.y() + r.height() * 0.3 + row * r.height() * 0.18,
                          2, 2});
    ctx.fillRect({r.x() + r.width() * 0.25, r.y() + r.height() * 0.66, r.width() * 0.5, 1.5});
}

void smileSign(gfx::GraphicsContext& ctx, const Rect& r, const Color& ink) {
    ctx.setStrokeColor(ink);
    ctx.setLineWidth(1.5);
    // Inset by half the line width, so the outer edge of the ring just reaches the box.
    ctx.strokeEllipse(r.inset(0.75, 0.75));
    ctx.setFillColor(ink);
    ctx.fillEllipse({r.x() + r.width() * 0.3 - 1.5, r.y() + r.height() * 0.35 - 1.5, 3, 3});
    ctx.fillEllipse({r.x() + r.width() * 0.7 - 1.5, r.y() + r.height() * 0.35 - 1.5, 3, 3});
    ctx.beginPath();
    // From 27 to 153 degrees by way of 90, which points down here as y grows downward, so the
    // mouth curves into a smile.
    ctx.addArc({r.midX(), r.midY()}, r.width() * 0.28, M_PI * 0.15, M_PI * 0.85, false);
    ctx.strokePath();
}

void textSign(gfx::GraphicsContext& ctx, const Rect& r, const Color& ink) {
    ctx.setFillColor(ink);
    // The last line is cut to 0.6 of the width, as a paragraph ends: 9.6 of 16 points.
    for (int line = 0; line < 3; ++line)
        ctx.fillRect({r.x(), r.y() + r.height() * (0.22 + line * 0.24), line == 2 ? r.width() * 0.6 : r.width(), 2});
}

// Narrows the square sign to 12 by 16 so that the microphone comes out slender.
void speakSign(gfx::GraphicsContext& ctx, const Rect& r, const Color& ink) { microphone(ctx, r.inset(2, 0), ink, 1.5); }

// A round mark with a cross: the place a finger goes to cancel the recording.
PictureDraw closeMark(const Color& face) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(face);
        ctx.fillEllipse({1, 1, w - 2, h - 2});
        ctx.setStrokeColor(Color::whiteColor());
        // The cross grows with the mark, about 4.3 points thick at 60 and 6.4 at 90, and never
        // gets thinner than 2.
        ctx.setLineWidth(std::max(2.0, w / 14));
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.beginPath();
        ctx.moveTo({w * 0.32, h * 0.32});
        ctx.lineTo({w * 0.68, h * 0.68});
        ctx.moveTo({w * 0.68, h * 0.32});
        ctx.lineTo({w * 0.32, h * 0.68});
        ctx.strokePath();
    };
}

// A landscape sign on grey: a picture still to come.
PictureDraw placeholder() {
    return [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(226, 229, 233));
        ctx.fillRect({0, 0, w, h});
        ctx.setFillColor(Color::rgb255(188, 194, 201));
        ctx.fillEllipse({w * 0.58, h * 0.26, w * 0.14, h * 0.14});
        // One closed outline with two peaks, the left one higher. closePath draws the ground line
        // back along 0.72 of the height.
        ctx.beginPath();
        ctx.moveTo({w * 0.18, h * 0.72});
        ctx.lineTo({w * 0.42, h * 0.42});
        ctx.lineTo({w * 0.6, h * 0.62});
        ctx.lineTo({w * 0.7, h * 0.52});
        ctx.lineTo({w * 0.84, h * 0.72});
        ctx.closePath();
        ctx.fillPath();
    };
}

void centredText(gfx::GraphicsContext& ctx, const std::string& text, double w, double h, const gfx::Font& font,
                 const Color& ink) {
    ctx.setFillColor(ink);
    // The text box is one line high and set in the middle of the height; the centre alignment does
    // the same across the width. One line is the limit, and clipping puts no dots in place of text
    // that doesn't fit.
    ctx.drawText(text, Rect{0, (h - font.lineHeight()) / 2, w, font.lineHeight()}, font, gfx::LineBreakMode::Clip,
                 gfx::TextAlignment::Center, 1);
}

// A grey head and shoulders on a lighter square.
void defaultAvatar(gfx::GraphicsContext& ctx, double w, double h) {
    ctx.setFillColor(Color::rgb255(206, 211, 218));
    ctx.fillRect({0, 0, w, h});
    ctx.setFillColor(Color::rgb255(150, 158, 168));
    ctx.fillEllipse({w * 0.32, h * 0.16, w * 0.36, h * 0.36});
    // The shoulders reach to 1.18 of the height, past the bottom, so the picture's edge cuts them
    // off: at 40 points the ellipse runs from 23.2 to 47.2.
    ctx.fillEllipse({w * 0.14, h * 0.58, w * 0.72, h * 0.6});
}

// A wide button of the apology overlay, stretched from its left cap of 8.
PictureDraw wideButton(const Color& top, const Color& bottom, const Color& edge) {
    return [=](gfx::GraphicsContext& ctx, double w, double h) {
        // At 17 points wide the two corners of 7 leave x 7 to 10 straight. The column after a left
        // cap of 8 falls in there, so stretching it doesn't bend a corner; a larger radius would
        // use up that room.
        rounded(ctx, {0, 0, w, h}, 7, edge);
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 6, top, bottom);
    };
}

// The never-show box, ticked when selected.
PictureDraw tickBox(bool ticked) {
    return [ticked](gfx::GraphicsContext& ctx, double w, double h) {
        rounded(ctx, {1, 1, w - 2, h - 2}, 3, Color::rgb255(150, 156, 164));
        rounded(ctx, {2, 2, w - 4, h - 4}, 2, Color::whiteColor());
        // An unticked box ends here, after its grey border and white face; the ticked one goes on
        // with the same box beneath the tick.
        if (!ticked)
            return;
        ctx.setStrokeColor(Color::rgb255(221, 76, 13));
        ctx.setLineWidth(2.5);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.beginPath();
        ctx.moveTo({w * 0.25, h * 0.5});
        ctx.lineTo({w * 0.45, h * 0.72});
        ctx.lineTo({w * 0.78, h * 0.3});
        ctx.strokePath();
    };
}

}  // namespace


// Writes to two places: the tab item, the overlay's buttons and the earlier widgets go straight
// under resources, the chat screens' pictures into the bundle folder below it.
void drawChatPictures(const std::string& resources, const PictureWriter& picture) {
    // The messaging tab's item, beside the other tabs' pictures: a speech bubble with three dots, orange
    // when selected, grey otherwise, as the home and More items are drawn.
    for (const bool selected : {true, false})
        picture(resources + (selected ? "/NewMessageTab_selected.png" : "/NewMessageTab_unselected.png"), 30, 30,
                [selected](gfx::GraphicsContext& ctx, double w, double) {
                    const Color ink = selected ? Color::rgb255(245, 138, 0) : Color::white(0.6);
                    // The bubble covers y 5 to 21 and the tail starts at 19, inside it, so no seam
                    // shows. The heights are fixed numbers and the draw ignores its height
                    // argument, so it suits the 30 point box.
                    rounded(ctx, {3, 5, w - 6, 16}, 7, ink);
                    ctx.setFillColor(ink);
                    ctx.beginPath();
                    ctx.moveTo({8, 19});
                    ctx.lineTo({7, 27});
                    ctx.lineTo({15, 19});
                    ctx.closePath();
                    ctx.fillPath();
                    ctx.setFillColor(selected ? Color::rgb255(255, 225, 180) : Color::white(0.3));
                    for (int dot = 0; dot < 3; ++dot)
                        ctx.fillEllipse({w / 2 - 8 + dot * 6.5, 11.5, 3.5, 3.5});
                });
    // From here root means the bundle folder. Pictures that belong beside the tab's item must be
    // given resources, as those near the end are.
    const std::string root = resources + "/Quillo.bundle";
    picture(root + "/zmmessage_bubble_left.png", 40, 36, bubble(false));
    picture(root + "/zmmessage_bubble_right.png", 40, 36, bubble(true));
    // With no arcs nothing is painted: an empty picture of the same 23 by 36 as the voice marks.
    picture(root + "/zmmessage_bubble_audio_null.png", 23, 36, voiceMark(false, 0));
    for (const bool right : {false, true}) {
        const std::string side = right ? "right" : "left";
        // The resting mark is the same drawing as frame 3, the full set of waves, while the frames
        // build up from the dot alone.
        picture(root + "/zmmessage_bubble_audio_" + side + "_mark.png", 23, 36, voiceMark(right, 3));
        for (int arcs = 1; arcs <= 3; ++arcs)
            picture(root + "/zmmessage_bubble_audio_" + side + "_" + std::to_string(arcs) + ".png", 23, 36,
                    voiceMark(right, arcs));
    }
    picture(root + "/zmmessage_image_placeholder.png", 80, 80, placeholder());
    picture(root + "/picture_holder_80x80.png", 80, 80, placeholder());
    picture(root + "/zmmessage_avatar_bkg.png", 36, 36, [](gfx::GraphicsContext& ctx, double w, double h) {
        rounded(ctx, {0, 0, w, h}, 5, Color::rgb255(190, 195, 202));
        rounded(ctx, {1, 1, w - 2, h - 2}, 4, Color::whiteColor());
    });
    picture(root + "/zmmessage_default_avatar.png", 24, 24, defaultAvatar);
    picture(root + "/zmcontact_default_avatar.png", 40, 40, defaultAvatar);
    picture(root + "/zmmessage_cell_time_bkg.png", 24, 21, [](gfx::GraphicsContext& ctx, double w, double h) {
        // The radius is half the height of 21, so the ends are half circles with 3 straight points
        // between them at a width of 24. The black is mostly see-through and lets the background
        // show.
        rounded(ctx, {0, 0, w, h}, 10.5, Color::black().withAlpha(0.28));
    });
    picture(root + "/zmmessage_item_bkg.png", 306, 142, [](gfx::GraphicsContext& ctx, double w, double h) {
        rounded(ctx, {0, 0, w, h}, 8, Color::rgb255(208, 212, 218));
        rounded(ctx, {1, 1, w - 2, h - 2}, 7, Color::rgb255(252, 252, 250));
    });
    picture(root + "/zmmessage_item_button_bkg.png", 40, 32, [](gfx::GraphicsContext& ctx, double w, double h) {
        rounded(ctx, {0, 0, w, h}, 6, Color::rgb255(178, 184, 192));
        roundedGradient(ctx, {1, 1, w - 2, h - 2}, 5, Color::whiteColor(), Color::rgb255(230, 232, 236));
    });
    picture(root + "/emoticon_preview_background.png", 76, 110, [](gfx::GraphicsContext& ctx, double w, double h) {
        rounded(ctx, {0, 0, w, h - 30}, 10, Color::rgb255(170, 176, 184));
        rounded(ctx, {1, 1, w - 2, h - 32}, 9, Color::whiteColor());
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        // The white face ends at y 79 and its border at 80, while the tail starts at 78. The tail
        // so covers the border beneath it and opens the bubble downward; its tip is at 96, and the
        // last 14 points stay empty.
        ctx.moveTo({w / 2 - 12, h - 32});
        ctx.lineTo({w / 2, h - 14});
        ctx.lineTo({w / 2 + 12, h - 32});
        ctx.closePath();
        ctx.fillPath();
    });
    // Nothing changes from left to right, so 4 points of width are enough to hold the gradient and
    // its top line.
    picture(root + "/zmmessage_input_toolbar_bkg.png", 4, 45, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.saveGState();
        ctx.drawLinearGradient({{Color::rgb255(244, 245, 247), Color::rgb255(222, 225, 229)}, {0, 1}}, {0, 0}, {0, h});
        ctx.restoreGState();
        ctx.setFillColor(Color::rgb255(175, 179, 182));
        ctx.fillRect({0, 0, w, 1});
    });
    picture(root + "/zmmessage_input_bkg.png", 37, 36, [](gfx::GraphicsContext& ctx, double w, double h) {
        // Two corners of 17 take 34 of the 37 points across and of the 36 down, which leaves a
        // straight strip of 3 columns and 2 rows in the middle.
        rounded(ctx, {0, 0, w, h}, 17, Color::rgb255(180, 186, 194));
        rounded(ctx, {1, 1, w - 2, h - 2}, 16, Color::whiteColor());
    });
    // The first part of an entry goes into the file name, the second draws the sign. A new entry
    // gives both the normal and the pressed picture.
    const std::pair<const char*, std::function<void(gfx::GraphicsContext&, const Rect&, const Color&)>> signs[] = {
        {"speak", speakSign}, {"text", textSign}, {"emoticon", smileSign}, {"keyboard", keyboardSign}};
    for (const auto& [name, sign] : signs) {
        picture(root + "/zmmessage_button_" + name + ".png", 36, 36, toolbarButton(false, sign));
        picture(root + "/zmmessage_button_" + name + "_alt.png", 36, 36, toolbarButton(true, sign));
    }
    for (const bool pressed : {false, true}) {
        picture(root + (pressed ? "/zmmessage_button_press_speak_alt.png" : "/zmmessage_button_press_speak.png"), 188, 36,
                [pressed](gfx::GraphicsContext& ctx, double w, double h) {
                    rounded(ctx, {0, 0, w, h}, 7, Color::rgb255(160, 166, 174));
                    roundedGradient(ctx, {1, 1, w - 2, h - 2}, 6, pressed ? Color::rgb255(206, 210, 216) : Color::whiteColor(),
                             pressed ? Color::rgb255(184, 190, 198) : Color::rgb255(226, 229, 233));
                    // The label is part of the picture: hold to talk at rest, release to send
                    // while pressed. Another wording means drawing the pictures again.
                    centredText(ctx, pressed ? "松开 发送" : "按住 说话", w, h, gfx::Font::boldSystemFont(16), kInk);
                });
    }
    picture(root + "/zmmessage_speaker_small_close.png", 60, 60, closeMark(Color::white(0.45)));
    picture(root + "/zmmessage_speaker_big_close.png", 90, 90, closeMark(Color::rgb255(220, 60, 50)));
    picture(root + "/zmmessage_speaker_icon.png", 28, 53, [](gfx::GraphicsContext& ctx, double w, double h) {
        microphone(ctx, {0, 0, w, h}, Color::whiteColor(), 3);
    });
    // Six pictures for five bars, because level 0 shows them all faint.
    for (int level = 0; level <= 5; ++level)
        picture(root + "/zmmessage_speaker_power_" + std::to_string(level) + ".png", 20, 56,
                [level](gfx::GraphicsContext& ctx, double w, double h) {
                    for (int bar = 0; bar < 5; ++bar) {
                        // Bars count from the bottom. With 56 points each gets 11.2, of which 7.2
                        // are painted and 4 stay clear: bar 0 starts at y 46.8, bar 4 at y 2.
                        const double y = h - (bar + 1) * (h / 5) + 2;
                        // Level 3 lights bars 0, 1 and 2 and leaves 3 and 4 faint. The widths grow
                        // upward from 8 to 20 points.
                        ctx.setFillColor(bar < level ? Color::whiteColor() : Color::white(1, 0.25));
                        ctx.fillRect({0, y, w * (0.4 + 0.15 * bar), h / 5 - 4});
                    }
                });
    picture(root + "/zmmessage_alert_mark.png", 50, 50, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(3);
        // Half of the 3 point line lies outside this ellipse, so the inset of 1.5 keeps the ring
        // whole within the picture.
        ctx.strokeEllipse({1.5, 1.5, w - 3, h - 3});
        ctx.setFillColor(Color::whiteColor());
        rounded(ctx, {w / 2 - 2.5, h * 0.2, 5, h * 0.4}, 2.5, Color::whiteColor());
        ctx.fillEllipse({w / 2 - 3, h * 0.68, 6, 6});
    });
    picture(root + "/zmmessage_chat_background.png", 40, 40, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(232, 236, 240));
        ctx.fillRect({0, 0, w, h});
        ctx.setFillColor(Color::rgb255(222, 227, 233));
        // The dots' centres are at 10 and 30 both ways, so copies laid side by side keep the same
        // spacing of 20 across their seams.
        ctx.fillEllipse({8, 8, 4, 4});
        ctx.fillEllipse({28, 28, 4, 4});
    });
    picture(root + "/zmmessage_chat_cancel.png", 22, 22, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::whiteColor());
        ctx.setLineWidth(2.5);
        ctx.setLineCap(gfx::LineCap::Round);
        ctx.setLineJoin(gfx::LineJoin::Round);
        ctx.beginPath();
        // The middle point is the lowest, so this mark is an arrow head pointing down, not a cross
        // like closeMark()'s.
        ctx.moveTo({w * 0.2, h * 0.36});
        ctx.lineTo({w * 0.5, h * 0.66});
        ctx.lineTo({w * 0.8, h * 0.36});
        ctx.strokePath();
    });
    // The recent contacts' apology overlay (in the bundle's root).
    picture(resources + "/quillix_action_button_bg.png", 17, 45,
            wideButton(Color::rgb255(255, 140, 60), Color::rgb255(232, 96, 20), Color::rgb255(190, 70, 10)));
    // Highlighted buttons have the same shape in darker colours. This one's lower shade is the
    // normal button's edge, so the two sets are best changed together.
    picture(resources + "/quillix_action_button_bg_highlighted.png", 17, 45,
            wideButton(Color::rgb255(220, 100, 30), Color::rgb255(190, 70, 10), Color::rgb255(160, 56, 6)));
    picture(resources + "/quillix_cancel_button_bg.png", 17, 45,
            wideButton(Color::rgb255(170, 176, 184), Color::rgb255(130, 136, 146), Color::rgb255(110, 116, 124)));
    picture(resources + "/quillix_cancel_button_bg_highlighted.png", 17, 45,
            wideButton(Color::rgb255(130, 136, 146), Color::rgb255(100, 106, 116), Color::rgb255(90, 96, 104)));
    picture(resources + "/quillix_never_show_unselected.png", 20, 20, tickBox(false));
    picture(resources + "/quillix_never_show_selected.png", 20, 20, tickBox(true));
    // The earlier messaging widgets: the face keyboard's pages, bar, buttons and preview, the list picker's
    // background and back button.
    picture(resources + "/faceKeyboard_bg.png", 320, 163, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.drawLinearGradient({{Color::rgb255(236, 238, 241), Color::rgb255(214, 218, 224)}, {0, 1}}, {0, 0}, {0, h});
        ctx.setFillColor(Color::rgb255(190, 195, 202));
        ctx.fillRect({0, 0, w, 1});
    });
    picture(resources + "/faceKeyboard_buttonbar.png", 320, 37, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.drawLinearGradient({{Color::rgb255(120, 126, 136), Color::rgb255(84, 90, 100)}, {0, 1}}, {0, 0}, {0, h});
        ctx.setFillColor(Color::rgb255(60, 64, 72));
        ctx.fillRect({0, 0, w, 1});
    });
    // The overlay's button shape again in a box of 60 by 29: its corners are fixed in points and
    // don't grow with the size.
    picture(resources + "/faceKeyboard_cancel.png", 60, 29,
            wideButton(Color::rgb255(150, 156, 166), Color::rgb255(110, 116, 126), Color::rgb255(70, 74, 82)));
    picture(resources + "/faceKeyboard_send.png", 60, 29,
            wideButton(Color::rgb255(90, 150, 225), Color::rgb255(40, 95, 180), Color::rgb255(25, 65, 130)));
    picture(resources + "/facekeyboard_icon.png", 64, 76, [](gfx::GraphicsContext& ctx, double w, double h) {
        rounded(ctx, {0, 0, w, h - 14}, 10, Color::rgb255(170, 176, 184));
        rounded(ctx, {1, 1, w - 2, h - 16}, 9, Color::whiteColor());
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        // Built like the emoticon preview's tail: it starts at y 60, inside the white face that
        // ends at 61, and so covers the border beneath it. The tip is at 74 of 76.
        ctx.moveTo({w / 2 - 10, h - 16});
        ctx.lineTo({w / 2, h - 2});
        ctx.lineTo({w / 2 + 10, h - 16});
        ctx.closePath();
        ctx.fillPath();
    });
    // The width has no name because the gradient needs the height alone.
    picture(resources + "/background.png", 320, 367, [](gfx::GraphicsContext& ctx, double, double h) {
        ctx.drawLinearGradient({{Color::rgb255(226, 230, 236), Color::rgb255(204, 210, 218)}, {0, 1}}, {0, 0}, {0, h});
    });
    picture(resources + "/leftButton.png", 66, 29, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(40, 60, 100));
        ctx.beginPath();
        // The point of the arrow, at half the height on the left edge. The slanted sides reach the
        // full height at x 12, and the outline stays half a point inside the picture.
        ctx.moveTo({0.5, h / 2});
        ctx.lineTo({12, 0.5});
        ctx.lineTo({w - 0.5, 0.5});
        ctx.lineTo({w - 0.5, h - 0.5});
        ctx.lineTo({12, h - 0.5});
        ctx.closePath();
        ctx.fillPath();
    });
}

}  // namespace zm::tools
