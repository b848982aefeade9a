// Easing, the fades, the angle difference, the view tests, idExists, the
// font choosers and the indicator pulse.

#include "assets/Text.h"
#include "tests/game/control/ControlTest.h"

namespace
{

// Calls small scripts directly on one probe instance, passed as both self and other, and checks
// what they return or leave behind. Results come back as return values, as variables on the probe,
// as the current font in g_TextState, or as instances made and destroyed. SetUp starts the menu
// before it makes the probe, and each test writes the inputs its script reads before running it.
// Effects that need a frame, such as a destroyed instance going away, are read after Steps.
class UtilityScriptsTest : public controltest::ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        StartInMenu();
        probe_ = Probe();
    }
    // By id: the instance's record is gone once it is destroyed.
    bool Alive(int id) { return CallBuiltIn("instance_exists", {id}).Real() > 0.5; }

    CInstance* probe_ = nullptr;
};

TEST_F(UtilityScriptsTest, EaseMovesOneStepOfTheRemainingDistance)
{
    // Each call adds (target - current) / divisor. From 0 that is 255 / 20 = 12.75, and the second
    // call adds (255 - 12.75) / 20 = 12.1125, giving 24.8625.
    SetVarReal(probe_, "cr", 0);
    SetVarReal(probe_, "cg", 0);
    ::Run(res::EaseR, probe_, probe_, VarReal(probe_, "cr"), 255, 20);
    EXPECT_DOUBLE_EQ(VarReal(probe_, "cr"), 12.75);
    ::Run(res::EaseR, probe_, probe_, VarReal(probe_, "cr"), 255, 20);
    EXPECT_DOUBLE_EQ(VarReal(probe_, "cr"), 24.8625);
    // The distance comes from the argument, but the step is added to the stored variable. With 0
    // passed each time, every call adds 25.5, so ten calls reach 255 instead of slowing down on
    // the way.
    for (int k = 0; k < 10; ++k)
        ::Run(res::EaseG, probe_, probe_, 0, 255, 10);
    EXPECT_DOUBLE_EQ(VarReal(probe_, "cg"), 255);
    struct Case
    {
        int script;
        const char* variable;
    } cases[] = {{res::EaseZoom, "currentzoom"}, {res::EaseAnim, "scale"}, {res::EaseB, "cb"}};
    for (const Case& c : cases)
    {
        // The variable must start at the same 2 that is passed as the current value, since the
        // script adds its step to the variable. The result is 2 - 0.35 / 200 = 1.99825.
        SetVarReal(probe_, c.variable, 2);
        ::Run(c.script, probe_, probe_, 2, 1.65, 200);
        EXPECT_DOUBLE_EQ(VarReal(probe_, c.variable), 2 + (1.65 - 2) / 200) << c.variable;
    }
}

TEST_F(UtilityScriptsTest, AngleDifferenceFoldsIntoTheHalfOpenRange)
{
    // The result is the first angle minus the second, folded into -180 up to but not including
    // 180. So 10 - 350 = -340 becomes 20, and a difference of exactly 180 comes out as -180.
    const double cases[][3] = {{10, 350, 20}, {350, 10, -20}, {180, 0, -180}, {0, 180, -180}, {720, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(::Real(::Run(res::AngleDifference, probe_, probe_, c[0], c[1])), c[2])
            << c[0] << " " << c[1];
}

TEST_F(UtilityScriptsTest, ViewTestsAreStrictAndDestroyOutsideViewCountsItsBound)
{
    SetView(probe_, 1000, 2000, 800, 600);
    // The view spans x 1000 to 1800 and y 2000 to 2600. A point on the left edge, 1000, is not
    // visible, but 1001 is. Destruction starts 740 beyond an edge and includes that distance: 1000
    // - 740 = 260 is destroyed and 261 is kept, 1800 + 740 = 2540 is destroyed, and 3339, only 739
    // below the bottom, is kept.
    struct Case
    {
        double x, y;
        bool visible, destroyed;
    } cases[] = {
        {1000, 2300, false, false}, {1001, 2300, true, false}, {261, 2300, false, false},
        {260, 2300, false, true},   {2540, 2300, false, true}, {1200, 1260, false, true},
        {1200, 3339, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        CInstance* instance = Probe(c.x, c.y);
        ::Run(res::IsVisible, instance, instance);
        ::Run(res::InView, instance, instance);
        EXPECT_EQ(VarReal(instance, "isvisible"), c.visible ? 1 : 0);
        EXPECT_EQ(VarReal(instance, "inview"), c.visible ? 1 : 0);
        const int id = instance->id;
        ::Run(res::DestroyOutsideView, instance, instance);
        Steps(1);
        EXPECT_EQ(Alive(id), !c.destroyed);
    }
}

TEST_F(UtilityScriptsTest, InViewStaysSetOnceSeen)
{
    SetView(probe_, 0, 0, 800, 600);
    SetBuiltIn(probe_, "x", 10);
    SetBuiltIn(probe_, "y", 10);
    ::Run(res::InView, probe_, probe_);
    // At x -500 the probe is left of the view. isvisible is worked out afresh and drops to 0,
    // while inview keeps the 1 from the first call.
    SetBuiltIn(probe_, "x", -500);
    ::Run(res::InView, probe_, probe_);
    ::Run(res::IsVisible, probe_, probe_);
    EXPECT_EQ(VarReal(probe_, "inview"), 1);
    EXPECT_EQ(VarReal(probe_, "isvisible"), 0);
}

TEST_F(UtilityScriptsTest, IdExistsAnswersWhetherATargetNamesALiveInstance)
{
    EXPECT_EQ(::Real(::Run(res::idExists, probe_, probe_, -4)), 0); // noone
    EXPECT_EQ(::Real(::Run(res::idExists, probe_, probe_, res::oNodeParent)), 1);
    EXPECT_EQ(::Real(::Run(res::idExists, probe_, probe_, probe_->id)), 1);
    // The object exists but has no instance here, so the answer is 0.
    EXPECT_EQ(::Real(::Run(res::idExists, probe_, probe_, res::oIndicatorPulse)), 0);
    // A fractional id is cut down, not rounded: rounding up by 0.3 would ask for the next id
    // instead of the probe's.
    EXPECT_EQ(::Real(::Run(res::idExists, probe_, probe_, probe_->id + 0.7)), 1);
}

TEST_F(UtilityScriptsTest, TheFontChoosersFollowTheDisplayClass)
{
    // Each row sets the four globals and names the font column it should lead to. In the second
    // row desktop and retina are both 1 and the desktop font wins, so desktop is decided before
    // retina.
    struct Class
    {
        double desktop, retinadesktop, retina, smallPhone;
        int column;
    } classes[] = {{1, 1, 0, 0, 0}, {1, 0, 1, 0, 1}, {0, 0, 0, 0, 2}, {0, 0, 0, 1, 3}, {0, 0, 1, 0, 4}};
    // Fonts are in column order. Columns 0 and 4 share a font in each row, so those two classes
    // can't be told apart by the font alone. Column 3 differs from column 2 only for Questrial,
    // Questrial medium and Visitor.
    struct Chooser
    {
        int script;
        int fonts[5];
    } choosers[] = {
        {res::ChooseFontMichroma,
         {res::MichromaRetina, res::MichromaDesktop, res::Michroma, res::Michroma, res::MichromaRetina}},
        {res::ChooseFontMichromaTiny,
         {res::MichromaTinyRetina, res::MichromaTinyDesktop, res::MichromaTiny, res::MichromaTiny,
          res::MichromaTinyRetina}},
        {res::ChooseFontQuestrial,
         {res::FontQuestrialRetina, res::FontQuestrialDesktop, res::FontQuestrial, res::FontQuestrialLarge,
          res::FontQuestrialRetina}},
        {res::ChooseFontQuestrialMedium,
         {res::FontQuestrialMediumRetina, res::FontQuestrialMediumDesktop, res::FontQuestrialMedium,
          res::FontQuestrialLarge, res::FontQuestrialMediumRetina}},
        {res::ChooseFontQuestrialLarge,
         {res::FontQuestrialLargeRetina, res::FontQuestrialLargeDesktop, res::FontQuestrialLarge,
          res::FontQuestrialLarge, res::FontQuestrialLargeRetina}},
        {res::ChooseFontVisitor,
         {res::FontVisitorRetina, res::FontVisitorDesktop, res::FontVisitor, res::FontVisitorMedium,
          res::FontVisitorRetina}},
    };
    for (const Class& c : classes)
        for (const Chooser& chooser : choosers)
        {
            SCOPED_TRACE(testing::Message() << "column " << c.column << " script " << chooser.script);
            // All four globals are written before each run, so no row depends on what the one
            // before it left.
            SetGlobalReal("desktop", c.desktop);
            SetGlobalReal("retinadesktop", c.retinadesktop);
            SetGlobalReal("retina", c.retina);
            SetGlobalReal("smallPhone", c.smallPhone);
            ::Run(chooser.script, probe_, probe_);
            EXPECT_EQ(g_TextState.font, chooser.fonts[c.column]);
        }
}

TEST_F(UtilityScriptsTest, ASmallPhoneOtherThanZeroOrOneKeepsTheFontForThreeChoosers)
{
    SetGlobalReal("desktop", 0);
    SetGlobalReal("retina", 0);
    SetGlobalReal("smallPhone", 2);
    struct Case
    {
        int script, font;
    } cases[] = {{res::ChooseFontQuestrial, res::Michroma},
                 {res::ChooseFontQuestrialMedium, res::Michroma},
                 {res::ChooseFontVisitor, res::Michroma},
                 {res::ChooseFontQuestrialLarge, res::FontQuestrialLarge}};
    for (const Case& c : cases)
    {
        // Michroma is a font that none of these four choosers picks, so finding it afterwards
        // shows that the script set no font. The large Questrial chooser still sets its own, as
        // its result is the same with smallPhone at 0 and 1.
        CallBuiltIn("draw_set_font", {res::Michroma});
        ::Run(c.script, probe_, probe_);
        EXPECT_EQ(g_TextState.font, c.font) << c.script;
    }
}

TEST_F(UtilityScriptsTest, TheIndicatorPulseFollowsItsPlanetAndLivesThirtySteps)
{
    CInstance* target = Probe();
    // The ring takes its place from the planet's xx and yy, not from its built-in x and y.
    SetVarReal(target, "xx", 300);
    SetVarReal(target, "yy", 400);
    const int pulse = static_cast<int>(CallBuiltIn("instance_create", {0, 0, res::oIndicatorPulse}).Real());
    CInstance* ring = Instances(res::oIndicatorPulse).at(0);
    ASSERT_EQ(ring->id, pulse);
    // The runner keeps these as single-precision floats.
    EXPECT_NEAR(BuiltInReal(ring, "image_alpha"), 0.75, 1e-6);
    EXPECT_NEAR(BuiltInReal(ring, "image_xscale"), 0.005, 1e-6);
    SetVarReal(ring, "planet", target->id);
    // Over 29 steps the alpha falls by 0.025 a step, 0.75 - 0.725 = 0.025, and the scale grows by
    // 0.08 a step, 0.005 + 2.32 = 2.325. The thirtieth step would bring the alpha to 0, and the
    // ring is gone after it.
    Steps(29);
    ASSERT_EQ(Instances(res::oIndicatorPulse).size(), 1u);
    EXPECT_NEAR(BuiltInReal(ring, "image_alpha"), 0.025, 1e-5);
    EXPECT_NEAR(BuiltInReal(ring, "image_xscale"), 2.325, 1e-5);
    EXPECT_NEAR(BuiltInReal(ring, "image_yscale"), 2.325, 1e-5);
    EXPECT_EQ(BuiltInReal(ring, "x"), 300);
    EXPECT_EQ(BuiltInReal(ring, "y"), 400);
    Steps(1);
    EXPECT_TRUE(Instances(res::oIndicatorPulse).empty());
}

TEST_F(UtilityScriptsTest, FadeToBlackEndsTheFlightOnceOnItsFortiethCall)
{
    // The script sets gameover on a controller, and the menu is not a flight, so the test makes
    // one itself.
    CallBuiltIn("instance_create", {16, 16, res::oController});
    CInstance* controller = Instances(res::oController).at(0);
    ASSERT_EQ(VarReal(controller, "gameover"), 0);
    SetVarReal(probe_, "fadeAlpha", 0);
    // The calls run back to back with no frame between them, so alarm 0 must read its full 5 after
    // each call. fadeAlpha goes from 0 to 1 in 40 calls, an average of 0.025 a call.
    for (int call = 1; call <= 40; ++call)
    {
        ::Run(res::FadeToBlack, probe_, probe_);
        EXPECT_EQ(BuiltInReal(probe_, "alarm", 0), 5);
        if (call < 40)
        {
            ASSERT_EQ(VarReal(controller, "gameover"), 0) << call;
        }
    }
    EXPECT_NEAR(VarReal(probe_, "fadeAlpha"), 1, 1e-9);
    EXPECT_EQ(VarReal(controller, "gameover"), 1);
    EXPECT_EQ(BuiltInReal(controller, "alarm", 1), 150);
    Steps(1);
    EXPECT_EQ(Instances(res::oDrawEndScore).size(), 1u);
    ::Run(res::FadeToBlack, probe_, probe_);
    // A call after the end has been reached must not make a second score display.
    Steps(1);
    EXPECT_EQ(Instances(res::oDrawEndScore).size(), 1u);
}

} // namespace
