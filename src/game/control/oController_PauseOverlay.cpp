// The pause overlay of the flight controller's display: "PAUSED", the
// inventory panel with the flight's tallies and the collected resources, and
// the key hints, or on the phones the touch menu with the abort question.

#include <cstring>
#include <iterator>
#include <string>

#include "core/ScriptArray.h"

#include "game/GameUnit.h"
#include "game/control/ControllerDisplay.h"
#include "game/control/GameCompare.h"

namespace
{
// Touch menu layout, as shares of the screen width: the option columns, the
// yes/no answers of the abort question, and the back arrow's scale.
constexpr double kPauseRightColumn = 0.8;
constexpr double kPauseLeftColumn = 0.2;
constexpr double kPauseYesColumn = 0.85;
constexpr double kPauseNoColumn = 0.15;
constexpr double kPauseArrowScale = 0.38;
// Pixels (times the display ratio) from the option row up to the show-controls row.
constexpr double kPauseShowControlsRise = 80;
// Inventory layout in pixels (times the display ratio): the two tally rows,
// and each row's icon and text insets from its column.
constexpr double kPauseResourcesTallyRow = 16;
constexpr double kPauseColoniesTallyRow = 45;
constexpr double kPauseIconInset = 16;
constexpr double kPauseTextInset = 88;
// Screens at least this wide get the long resources caption.
constexpr double kPauseLongCaptionWidth = 550;
// Retina screens at least this tall get the large row font.
constexpr double kPauseLargeFontHeight = 1900;
// Desktop hints: inset from the side edges and rise from the bottom; "PAUSED"
// rises from the bottom by this many pixels times the display ratio.
constexpr double kPauseHintInset = 32;
constexpr double kPauseHintRise = 40;
constexpr double kPauseTitleRise = 44;
// The touch menu's back arrow, in pixels times the display ratio.
constexpr double kPauseArrowX = 50;
constexpr double kPauseArrowY = 60;

// The icon of each resource kind, in the order of the kinds' texts.
constexpr int kKindIcons[] = {
    res::sIconBoreal,  res::sIconDesert,   res::sIconTemperate, res::sIconGlacial,    res::sIconBog,
    res::sIconVolcano, res::sIconTropical, res::sIconBush,      res::sIconGrasslands, res::sIconRainforest,
    res::sIconOcean,   res::sIconFungus,   res::sIconColony};

double Number(CInstance* self, GameVar variable)
{
    return Real(Var(self, variable));
}

std::string Text(CInstance* self, CInstance* other, const ScriptValue& value)
{
    const UnitValue text = Call(fn::string, self, other, value);
    return text.GetText() != nullptr ? text.GetText() : "";
}

void DrawText(CInstance* self, CInstance* other, double x, double y, const ScriptValue& text)
{
    Call(fn::draw_text, self, other, x, y, text);
}
void DrawText(CInstance* self, CInstance* other, double x, double y, const std::string& text)
{
    Call(fn::draw_text, self, other, x, y, text.c_str());
}

void Align(CInstance* self, CInstance* other, int alignment)
{
    Call(fn::draw_set_halign, self, other, alignment);
}

ScriptValue& Cell(GameVar array, int row)
{
    return Global(array)[row * ARRAY_ROW_WIDTH];
}

bool SameText(const ScriptValue& a, const ScriptValue& b)
{
    const char* left = a.GetText();
    const char* right = b.GetText();
    return left != nullptr && right != nullptr && std::strcmp(left, right) == 0;
}

int IconOf(const ScriptValue& rowText)
{
    for (int k = 0; k < static_cast<int>(std::size(kKindIcons)); ++k)
        if (SameText(rowText, Cell(global::items, k))) return kKindIcons[k];
    return res::sEmpty;
}

std::string Tally(CInstance* self, CInstance* other, const char* caption, GameVar count, GameVar outOf)
{
    return caption + Text(self, other, Global(count)) + " / " + Text(self, other, Global(outOf)) + " )";
}

void ChooseRowFont(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    if (Equals(Real(Global(global::retina)), 0))
    {
        if (Equals(Real(Global(global::smallPhone)), 0))
            Call(fn::draw_set_font, self, other, res::FontQuestrial);
        else if (Equals(Real(Global(global::smallPhone)), 1))
            Call(fn::draw_set_font, self, other, res::FontQuestrialMedium);
    }
    else if (AtLeast(m.SH, kPauseLargeFontHeight))
        Call(fn::draw_set_font, self, other, res::FontQuestrialLarge);
    else if (Equals(Real(Global(global::desktop)), 1))
        Call(fn::draw_set_font, self, other, res::FontQuestrialMedium);
    else
        Call(fn::draw_set_font, self, other, res::FontQuestrialRetina);
}

// Row `i` of the inventory at (x, y): its text, then its icon.
void InventoryRow(CInstance* self, CInstance* other, const DisplayMeasures& m, double columnX, double y)
{
    const ScriptValue& rowText = Cell(global::inventory, Int(Var(self, var::i)));
    DrawText(self, other, columnX + kPauseTextInset * m.r, y, rowText);
    Var(self, var::image) = ScriptValue::Real(IconOf(rowText));
    Call(fn::draw_sprite_ext, self, other, Var(self, var::image), 0, columnX + kPauseIconInset * m.r, y,
         Var(self, var::iconSizeX), Var(self, var::iconSizeY), 0, kWhite, 1);
    Var(self, var::i) += 1;
}

void InventoryPanel(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    const double r = m.r;
    Run(res::ChooseFontQuestrialMedium, self, other);
    const char* caption = AtLeast(m.SW, kPauseLongCaptionWidth) ? "COLLECTED TERRAFORMING RESOURCES: ("
                                                                : "TERRAFORMING RESOURCES: (";
    DrawText(self, other, m.W * 0.5, kPauseResourcesTallyRow * r,
             Tally(self, other, caption, global::resources, global::total));
    DrawText(self, other, m.W * 0.5, kPauseColoniesTallyRow * r,
             Tally(self, other, "Human Colonies Rescued: (", global::humans, global::colonytotal));
    Align(self, other, kAlignLeft);
    ChooseRowFont(self, other, m);

    const double half = Real(Global(global::total)) * 0.5;
    const double pitch = Number(self, var::invspace);
    const double top = Number(self, var::invbegin);
    Var(self, var::i) = ScriptValue::Real(0);
    while (AtMost(Number(self, var::i), half))
        InventoryRow(self, other, m, 0, top + pitch * Number(self, var::i) * r);
    Var(self, var::i) = ScriptValue::Real(half + 1);
    while (AtMost(Number(self, var::i), Real(Global(global::total))))
        InventoryRow(self, other, m, m.W * 0.5, top + pitch * r * (Number(self, var::i) - half - 1));
}

void DesktopKeyHints(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    Align(self, other, kAlignLeft);
    DrawText(self, other, kPauseHintInset, m.H - kPauseHintRise, std::string("Press SPACE to Resume"));
    Align(self, other, kAlignRight);
    DrawText(self, other, m.W - kPauseHintInset, m.H - kPauseHintRise,
             std::string("Press Q to return to Title"));
}

void AbortButton(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    Run(res::ChooseFontMichroma, self, other);
    Align(self, other, kAlignCentre);
    Call(fn::draw_set_colour, self, other, Var(self, var::col2));
    DrawText(self, other, m.SW * 0.5, Number(self, var::abortY), std::string("<!>ABORT MISSION<!>"));
}

void TouchMenu(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    const double r = m.r;
    if (Above(Number(self, var::clickCount), 0)) Var(self, var::clickCount) -= 1;
    Call(fn::draw_sprite_ext, self, other, res::sArrow, 0, kPauseArrowX * r, kPauseArrowY * r,
         kPauseArrowScale * r, kPauseArrowScale * r, 0, kWhite, 1);
    const double optionRow = Number(self, var::optionsY) + Number(self, var::modY);
    const double abortRow = Number(self, var::abortY);
    if (Equals(Number(self, var::abandon), 0))
    {
        Run(res::ChooseFontQuestrialMedium, self, other);
        DrawText(self, other, m.SW * kPauseRightColumn, optionRow,
                 Text(self, other, Var(self, var::strControls)));
        DrawText(self, other, m.SW * kPauseLeftColumn, optionRow, Text(self, other, Var(self, var::strMute)));
        DrawText(self, other, m.SW * kPauseRightColumn, optionRow - kPauseShowControlsRise * r,
                 Text(self, other, Var(self, var::strHideControls)));
        Call(fn::draw_set_colour, self, other, Var(self, var::col));
        Align(self, other, kAlignRight);
        DrawText(self, other, m.SW * kPauseRightColumn, optionRow, std::string("CONTROLS:"));
        DrawText(self, other, m.SW * kPauseLeftColumn, optionRow, std::string("MUTE:"));
        DrawText(self, other, m.SW * kPauseRightColumn, optionRow - kPauseShowControlsRise * r,
                 std::string("SHOW CONTROLS:"));
        AbortButton(self, other, m);
    }
    if (Equals(Number(self, var::abandon), 1))
    {
        Align(self, other, kAlignCentre);
        Call(fn::draw_set_colour, self, other, Var(self, var::col2));
        Run(res::ChooseFontMichroma, self, other);
        DrawText(self, other, m.SW * 0.5, abortRow, std::string("<!>ABORT MISSION<!>"));
        Call(fn::draw_set_colour, self, other, Var(self, var::col));
        Run(res::ChooseFontQuestrialLarge, self, other);
        DrawText(self, other, m.SW * kPauseYesColumn, abortRow, std::string("YES"));
        DrawText(self, other, m.SW * kPauseNoColumn, abortRow, std::string("NO"));
        Call(fn::draw_set_colour, self, other, kWhite);
        DrawText(self, other, m.SW * 0.5, (abortRow + Number(self, var::optionsY)) * 0.5,
                 std::string("Are you sure?"));
    }
}

} // namespace

void PauseOverlay_Draw(CInstance* self, CInstance* other, const DisplayMeasures& m)
{
    Align(self, other, kAlignCentre);
    const bool phone = Display_OnPhone(self);
    if (!phone)
    {
        Run(res::ChooseFontMichroma, self, other);
        DrawText(self, other, m.W * 0.5, m.H - kPauseTitleRise * m.r, std::string("PAUSED"));
    }
    if (Equals(Number(self, var::showinv), 1)) InventoryPanel(self, other, m);
    if (phone)
        TouchMenu(self, other, m);
    else
        DesktopKeyHints(self, other, m);
}
