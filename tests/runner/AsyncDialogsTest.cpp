/*
 * Follows asynchronous message, question, text and login requests from the built-in call to the
 * Other 63 event that reports the answer. A scripted dialog or message box provider plays the
 * player; it has to exist before the built-in is called, because the first request in the queue
 * opens its dialog at once. An answer becomes an event when Event_Async runs, and that is also
 * when the next queued dialog opens. The fixture collects the events, and tests compare them as
 * short text lines that start with the request's id. Requests and the dialog queue are global, so
 * the fixture empties them after each test.
 */
#include "runner/AsyncDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/Console.h"
#include "data/AsyncEvents.h"
#include "platform/DialogProvider.h"
#include "platform/MessageBox.h"
#include "runner/Step.h"
#include "runner/Window.h"
#include "tests/support/AsyncEventTest.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"

namespace
{

// What an Other 63 event's async_load held, key by key, in a fixed order of keys.
std::string DescribeResult(const CapturedEvent& event)
{
    std::string text;
    for (const char* key : {"id", "status", "result", "value", "username", "password"})
    {
        // A missing key leaves no trace in the text, so comparing the whole line also proves which
        // keys the map does not have.
        if (!event.Has(key)) continue;
        const auto& value = event.entries.at(key);
        text += std::string(text.empty() ? "" : " ") + key + "=";
        // Strings are put in quotes and numbers are not, which tells result='42' from value=42.
        // Numbers lose their fraction here, so this suits ids, statuses and whole values.
        text += std::holds_alternative<std::string>(value)
                    ? "'" + std::get<std::string>(value) + "'"
                    : std::to_string(static_cast<int>(std::get<double>(value)));
    }
    return text;
}

class AsyncDialogsTest : public AsyncEventTest
{
  protected:
    void SetUp() override
    {
        AsyncEventTest::SetUp();
        // Dialogs are expected to take their title from the window caption, so it gets a
        // recognisable text.
        g_Window.caption = "Pale Caption";
    }
    void TearDown() override
    {
        // Clearing the requests must also empty the dialog queue, including for tests that leave a
        // dialog unanswered. The check after it holds every test to that rule.
        Async_ClearRequests();
        EXPECT_EQ(DialogQueue_Count(), 0);
        g_Window.caption.clear();
        AsyncEventTest::TearDown();
    }

    // The dialog events performed so far, described.
    std::vector<std::string> Log() const
    {
        // The base fixture keeps events of all sub-types; those other than 63 are left out here.
        std::vector<std::string> log;
        for (const CapturedEvent& event : EventsOf(63))
            log.push_back(DescribeResult(event));
        return log;
    }

    // Built-ins return ids as reals. The cast gives the same spelling as DescribeResult, so the
    // two can be compared as text.
    static std::string Id(const HeldValue& id) { return "id=" + std::to_string(static_cast<int>(id.Real())); }
    // The password matters to login requests alone, so the other kinds leave it empty.
    static DialogAnswer Ok(const char* text, const char* password = "")
    {
        return DialogAnswer{DialogOutcome::Ok, text, password};
    }
    static DialogAnswer Cancel() { return DialogAnswer{DialogOutcome::Cancel, {}, {}}; }

    // Captures what is written to the runner log for as long as the fixture lives.
    ConsoleCapture runnerLog_{g_RunnerLog};
};

TEST_F(AsyncDialogsTest, QueuedMessagesOpenOneAfterAnother)
{
    ScriptedDialogs dialogs;
    const HeldValue first = CallBuiltIn(F_ShowMessageAsync, {"first#line"});
    const HeldValue second = CallBuiltIn(F_ShowMessageAsync, {2.5});
    EXPECT_NE(first.Real(), second.Real());
    // Both requests are queued, but just the first has a dialog on screen.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::Message);
    EXPECT_EQ(dialogs.Shown()[0].title, "Pale Caption");
    // The # in the message has become a carriage return by the time the dialog gets it.
    EXPECT_EQ(dialogs.Shown()[0].text, "first\rline");

    Event_Async(); // nobody has answered yet
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(dialogs.Shown().size(), 1u);

    dialogs.Answer(Ok(""));
    Event_Async();
    EXPECT_EQ(Log(), std::vector<std::string>{Id(first) + " status=1"});
    ASSERT_EQ(dialogs.Shown().size(), 2u); // the second opens once the first's event is prepared
    // The real 2.5 given as the message is shown with two decimals.
    EXPECT_EQ(dialogs.Shown()[1].text, "2.50");

    dialogs.Answer(Ok(""));
    Event_Async();
    EXPECT_EQ(Log().back(), Id(second) + " status=1");
    // A delivered request leaves the list, so nothing remains after the second event.
    EXPECT_EQ(g_AsyncRequests, nullptr);
}

TEST_F(AsyncDialogsTest, AnswersBecomeTheirMaps)
{
    struct Case
    {
        BuiltInRoutine routine;
        std::vector<HeldValue> args;
        DialogAnswer answer;
        const char* expected; // after the id
    };
    // The value is the number at the start of the typed text: "7 up" gives 7. Cancelling gives an
    // empty result and value 0, and for a login it drops the name and password that were passed
    // in. A # in a typed password comes back unchanged, unlike one in a message.
    const Case cases[] = {
        {F_GetStringAsync, {"p", 0}, Ok("42"), "status=1 result='42' value=42"},
        {F_GetStringAsync, {"p", 0}, Ok("7 up"), "status=1 result='7 up' value=7"},
        {F_GetStringAsync, {"p", 0}, Cancel(), "status=0 result='' value=0"},
        {F_ShowQuestionAsync, {"sure?"}, Ok(""), "status=1 result='1' value=1"},
        {F_ShowQuestionAsync, {"sure?"}, Cancel(), "status=0 result='' value=0"},
        // An empty user name is still an OK.
        {F_GetLoginAsync, {"", ""}, Ok("", "secret"), "status=1 username='' password='secret'"},
        {F_GetLoginAsync, {"me", "pw"}, Ok("me", "pw#2"), "status=1 username='me' password='pw#2'"},
        {F_GetLoginAsync, {"me", "pw"}, Cancel(), "status=0 username='' password=''"},
    };
    for (const Case& c : cases)
    {
        ScriptedDialogs dialogs;
        // Log() describes every event collected so far, so the events of the previous case have to
        // go before the next one is compared.
        events.clear();
        const HeldValue id = CallBuiltIn(c.routine, c.args);
        dialogs.Answer(c.answer);
        Event_Async();
        EXPECT_EQ(Log(), std::vector<std::string>{Id(id) + " " + c.expected});
    }
}

// A question closed without holding the game is logged as a modal one is.
TEST_F(AsyncDialogsTest, QuestionAnswersAreLogged)
{
    ScriptedDialogs dialogs;
    CallBuiltIn(F_ShowQuestionAsync, {"first?"});
    CallBuiltIn(F_ShowQuestionAsync, {"second?"});
    dialogs.Answer(Ok(""));
    // The second question is not on screen until this call has handled the first answer, so it
    // cannot be answered earlier.
    Event_Async();
    dialogs.Answer(Cancel());
    Event_Async();
    EXPECT_EQ(runnerLog_.lines,
              (std::vector<std::string>{"Finished dialog - IDOK\n", "Finished dialog - IDCANCEL\n"}));
}

TEST_F(AsyncDialogsTest, TheLoginPasswordStaysOutOfDialogsAndLogs)
{
    ScriptedDialogs dialogs;
    CallBuiltIn(F_GetLoginAsync, {"player", "hunter2"});
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const PlatformDialog& shown = dialogs.Shown()[0];
    EXPECT_EQ(shown.kind, DialogKind::Login);
    EXPECT_EQ(shown.defaultText, "player");
    // Every text the dialog carries is searched, since the password given by the script must not
    // travel in any of them.
    for (const std::string* text :
         {&shown.title, &shown.text, &shown.defaultText, &shown.filter, &shown.folder})
        EXPECT_EQ(text->find("hunter2"), std::string::npos);
    // The typed password differs from the one the script passed, so the log can be searched for
    // each separately.
    dialogs.Answer(Ok("player", "typed-secret"));
    Event_Async();
    EXPECT_EQ(runnerLog_.text.find("hunter2"), std::string::npos);
    EXPECT_EQ(runnerLog_.text.find("typed-secret"), std::string::npos);
}

// No dialog program and no display: messages and questions are asked in a
// message box, texts and logins are cancelled with a line on the log.
TEST_F(AsyncDialogsTest, WithoutADialogProgram)
{
    // With no ScriptedDialogs in place the requests take the fallback path. The No scripted here
    // belongs to the question, the first box to open, and becomes status 0.
    ScriptedMessageBoxes boxes;
    boxes.Answer(MessageBoxAnswer::No);
    const HeldValue question = CallBuiltIn(F_ShowQuestionAsync, {"q"});
    const HeldValue message = CallBuiltIn(F_ShowMessageAsync, {"m"});
    const HeldValue input = CallBuiltIn(F_GetStringAsync, {"p", "d"});
    Event_Async();
    // All three requests finish within one Event_Async, in the order they were made. The cancelled
    // text request does not fall back on its default "d".
    EXPECT_EQ(Log(), (std::vector<std::string>{Id(question) + " status=0 result='' value=0",
                                               Id(message) + " status=1",
                                               Id(input) + " status=0 result='' value=0"}));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(boxes.Boxes()[1].buttons, MessageBoxButtons::Ok);
    EXPECT_NE(runnerLog_.text.find("answered as cancelled"), std::string::npos);
}

TEST_F(AsyncDialogsTest, AnAnswerForAnUnknownIdIsIgnored)
{
    ScriptedDialogs dialogs;
    const HeldValue id = CallBuiltIn(F_ShowMessageAsync, {"m"});
    // No request was given this id. The real one must stay in the queue unanswered, and TearDown
    // removes it later.
    DialogRequest_Done(static_cast<int32_t>(id.Real()) + 1000, 1, "OK");
    Event_Async();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(DialogQueue_Count(), 1);
}

// Dialog requests take their ids from the counter every kind of request shares.
TEST_F(AsyncDialogsTest, IdsComeFromTheCounterOfEveryRequest)
{
    ScriptedDialogs dialogs;
    const int32_t first = Async_NextId();
    const HeldValue message = CallBuiltIn(F_ShowMessageAsync, {"m"});
    Async_PostMapEvent(DsMap_CreateFromPairs(0), 75);
    const HeldValue input = CallBuiltIn(F_GetStringAsync, {"p", ""});
    // Async_NextId reads the counter without advancing it. With first = 5, the message gets 5, the
    // posted map event 6 and the text request 7, and the next free id is 8.
    EXPECT_EQ(message.Real(), first);
    EXPECT_EQ(input.Real(), first + 2);
    EXPECT_EQ(Async_NextId(), first + 3);
}

// A second answer for a request not yet delivered replaces the first.
TEST_F(AsyncDialogsTest, TheLaterOfTwoAnswersIsDelivered)
{
    ScriptedDialogs dialogs;
    const HeldValue id = CallBuiltIn(F_GetLoginAsync, {"me", "pw"});
    const auto request = static_cast<int32_t>(id.Real());
    DialogRequest_LoginDone(request, 1, "first name", "first secret");
    // Both answers arrive before Event_Async runs. The cancel comes last, so neither the name nor
    // the password of the first answer may show up in the event.
    DialogRequest_LoginDone(request, 0, "", "");
    Event_Async();
    EXPECT_EQ(Log(), std::vector<std::string>{Id(id) + " status=0 username='' password=''"});
}

// Requests cleared with the whole list (the end of a run) take their
// dialogs out of the queue; none of them is shown any more.
TEST_F(AsyncDialogsTest, ClearedRequestsLeaveTheQueue)
{
    ScriptedDialogs dialogs;
    CallBuiltIn(F_ShowMessageAsync, {"a"});
    CallBuiltIn(F_GetLoginAsync, {"me", "pw"});
    EXPECT_EQ(DialogQueue_Count(), 2);
    Async_ClearRequests();
    EXPECT_EQ(DialogQueue_Count(), 0);
    // The login dialog was still waiting behind the message, and clearing the list must not bring
    // it up.
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

} // namespace
