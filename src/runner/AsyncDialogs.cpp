#include "runner/AsyncDialogs.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "core/ValueNumber.h"
#include "data/AsyncEvents.h"
#include "data/DsMap.h"
#include "graphics/FrameDraw.h"
#include "platform/DialogProvider.h"
#include "platform/MessageBox.h"
#include "runner/Dialogs.h"
#include "runner/InputState.h"
#include "runner/WindowGeometry.h"

namespace
{

constexpr int32_t kOtherDialog = 63;
// The subclass word that marks a dialog request among the other records.
constexpr int32_t kDialogSubclassWord = 1;

// A dialog request: a record of the asynchronous list that keeps its dialog's
// texts. The answer goes into the base record: the status (1 OK or Yes, 0
// Cancel or No) into the HTTP-status word and the text into the data buffer
// with its terminator; a login's data holds the user name and the password,
// each terminated, and the user name's length sits in its own field, apart
// from the status, so that an empty name still reads as OK.
class DIALOG_REQ_CONTEXT : public HTTP_REQ_CONTEXT
{
  public:
    DIALOG_REQ_CONTEXT(DialogRequestKind requestKind, AsyncResultCallback resultCallback,
                       AsyncCleanupCallback cleanupCallback, AsyncStepCallback stepCallback)
    // Appended: a dialog that opens while the walk prepares an earlier
    // one's event is then visited by that same walk.
    : HTTP_REQ_CONTEXT(nullptr, 0, resultCallback, cleanupCallback, nullptr, true), kind(requestKind)
    {
        subclassWord = kDialogSubclassWord;
        perStep = stepCallback;
    }
    // The default password and the answer (a typed password among it) are
    // wiped before their memory goes.
    ~DIALOG_REQ_CONTEXT() override
    {
        explicit_bzero(second.data(), second.size());
        WipeAnswer();
    }
    DIALOG_REQ_CONTEXT(const DIALOG_REQ_CONTEXT&) = delete;
    DIALOG_REQ_CONTEXT& operator=(const DIALOG_REQ_CONTEXT&) = delete;

    // Stores the answer and finishes the record. The data holds the text with
    // its terminator and, for a login, the password with its own behind it.
    void TakeAnswer(int32_t answerStatus, const std::string& text, const std::string& password)
    {
        WipeAnswer();
        const bool login = kind == kDialogRequestLogin;
        const size_t length = text.size() + 1 + (login ? password.size() + 1 : 0);
        data = static_cast<uint8_t*>(
            MemoryManager::Alloc(static_cast<uint32_t>(length), __FILE__, __LINE__, false));
        std::memcpy(data, text.c_str(), text.size() + 1);
        if (login) std::memcpy(data + text.size() + 1, password.c_str(), password.size() + 1);
        bufferSize = static_cast<int32_t>(length);
        bytesRead = bufferSize;
        userNameLength = static_cast<int32_t>(text.size());
        httpStatus = answerStatus;
        status = ASYNC_STATUS_FINISHED;
    }
    // The answer's text (a login's user name) and a login's password.
    const char* AnswerText() const { return data != nullptr ? reinterpret_cast<const char*>(data) : ""; }
    const char* AnswerPassword() const
    {
        const bool login = kind == kDialogRequestLogin && data != nullptr;
        return login ? reinterpret_cast<const char*>(data) + userNameLength + 1 : "";
    }

    DialogRequestKind kind;
    std::string first;  // the caption, or the login's default user name
    std::string second; // the message, question or prompt, or the login's default password
    std::string third;  // the input's default answer
    std::unique_ptr<OpenDialog> open;
    int32_t userNameLength = 0;

  private:
    void WipeAnswer()
    {
        if (data != nullptr) explicit_bzero(data, static_cast<size_t>(bufferSize));
        MemoryManager::Free(data);
        data = nullptr;
        bufferSize = 0;
        bytesRead = 0;
    }
};

// Oldest first: the front one is on screen.
std::deque<DIALOG_REQ_CONTEXT*> g_DialogQueue;

bool IsDialogRequest(const HTTP_REQ_CONTEXT* record)
{
    return record->subclassWord == kDialogSubclassWord;
}

DIALOG_REQ_CONTEXT* Dialog(HTTP_REQ_CONTEXT* record)
{
    return static_cast<DIALOG_REQ_CONTEXT*>(record);
}

void DialogQueue_ShowNext();

DIALOG_REQ_CONTEXT* FindRequest(int32_t id)
{
    for (HTTP_REQ_CONTEXT* record = g_AsyncRequests; record != nullptr; record = record->next)
        if (record->id == id && IsDialogRequest(record)) return Dialog(record);
    return nullptr;
}

void DialogQueue_Remove(DIALOG_REQ_CONTEXT* dialog)
{
    auto at = std::find(g_DialogQueue.begin(), g_DialogQueue.end(), dialog);
    if (at == g_DialogQueue.end()) return;
    g_DialogQueue.erase(at);
    DialogQueue_ShowNext();
}

void DialogRequest_Cleanup(HTTP_REQ_CONTEXT* record)
{
    // A request cleared before its answer was taken leaves the queue without
    // opening the next one: the whole list is going.
    auto at = std::find(g_DialogQueue.begin(), g_DialogQueue.end(), Dialog(record));
    if (at != g_DialogQueue.end()) g_DialogQueue.erase(at);
}

void Complete(int32_t id, DialogRequestKind kind, const DialogAnswer& answer)
{
    const bool ok = answer.outcome == DialogOutcome::Ok;
    switch (kind)
    {
    case kDialogRequestMessage:
        DialogRequest_Done(id, 1, "OK");
        break;
    case kDialogRequestQuestion:
        DialogRequest_Done(id, ok ? 1 : 0, ok ? "1" : "");
        Dialog_LogQuestionAnswer(ok);
        break;
    case kDialogRequestInput:
        DialogRequest_Done(id, ok ? 1 : 0, ok ? Dialog_CutText(answer.text.c_str()) : std::string());
        break;
    case kDialogRequestLogin:
        DialogRequest_LoginDone(id, ok ? 1 : 0, ok ? Dialog_CutText(answer.text.c_str()) : std::string(),
                                ok ? Dialog_CutText(answer.password.c_str()) : std::string());
        break;
    }
}

// Without a dialog program a message or question is asked in a message box,
// which holds the game while it is open; a text or a login is cancelled.
DialogAnswer AnswerWithoutProgram(const DIALOG_REQ_CONTEXT& dialog)
{
    DialogAnswer answer;
    if (dialog.kind != kDialogRequestMessage && dialog.kind != kDialogRequestQuestion)
    {
        Dialog_LogNotShown();
        return answer;
    }
    MessageBoxRequest box;
    box.title = dialog.first.c_str();
    box.text = dialog.second.c_str();
    box.topmost = true;
    if (dialog.kind == kDialogRequestQuestion)
    {
        box.buttons = MessageBoxButtons::YesNo;
        box.icon = MessageBoxIcon::Question;
    }
    const MessageBoxAnswer pressed = Platform_ShowMessageBox(box);
    answer.outcome = pressed == MessageBoxAnswer::Yes || pressed == MessageBoxAnswer::Ok
                         ? DialogOutcome::Ok
                         : DialogOutcome::Cancel;
    return answer;
}

PlatformDialog DialogOf(const DIALOG_REQ_CONTEXT& dialog)
{
    PlatformDialog shown;
    switch (dialog.kind)
    {
    case kDialogRequestInput:
        shown.kind = DialogKind::Input;
        break;
    case kDialogRequestQuestion:
        shown.kind = DialogKind::Question;
        break;
    case kDialogRequestMessage:
        shown.kind = DialogKind::Message;
        break;
    case kDialogRequestLogin:
        // The default password stays here.
        shown.kind = DialogKind::Login;
        shown.title = "Login";
        shown.defaultText = dialog.first;
        return shown;
    }
    shown.title = dialog.first;
    shown.text = dialog.second;
    shown.defaultText = dialog.third;
    return shown;
}

void DialogQueue_ShowNext()
{
    if (g_DialogQueue.empty()) return;
    DIALOG_REQ_CONTEXT* dialog = g_DialogQueue.front();
    dialog->open = PlatformDialog_Open(DialogOf(*dialog));
    if (dialog->open == nullptr) Complete(dialog->id, dialog->kind, AnswerWithoutProgram(*dialog));
}

// Once per step: the dialog on screen is asked for its answer, never waited for.
void DialogRequest_Poll(HTTP_REQ_CONTEXT* record)
{
    DIALOG_REQ_CONTEXT* dialog = Dialog(record);
    DialogAnswer answer;
    if (dialog->open == nullptr || !dialog->open->Poll(&answer)) return;
    dialog->open.reset();
    Complete(dialog->id, dialog->kind, answer);
}

int32_t DialogRequest_Result(HTTP_REQ_CONTEXT* record, void*, int32_t* asyncLoad)
{
    DIALOG_REQ_CONTEXT* dialog = Dialog(record);
    const double id = dialog->id;
    const double status = dialog->httpStatus;
    const char* const text = dialog->AnswerText();
    const char* const none = nullptr;
    switch (dialog->kind)
    {
    case kDialogRequestMessage:
        *asyncLoad = DsMap_CreateFromPairs(2, "id", id, none, "status", status, none);
        break;
    case kDialogRequestLogin:
        *asyncLoad = DsMap_CreateFromPairs(4, "id", id, none, "username", 0.0, text, "password", 0.0,
                                           dialog->AnswerPassword(), "status", status, none);
        break;
    case kDialogRequestInput:
    case kDialogRequestQuestion:
        *asyncLoad = DsMap_CreateFromPairs(4, "id", id, none, "result", 0.0, text, "value",
                                           Value_ParseLeadingReal(text), none, "status", status, none);
        break;
    }
    DialogQueue_Remove(dialog);
    return kOtherDialog;
}

int32_t DialogRequest_Make(DialogRequestKind kind, const char* first, const char* second, const char* third)
{
    GR_D3D_LeaveFullScreen();
    auto* dialog =
        new DIALOG_REQ_CONTEXT(kind, DialogRequest_Result, DialogRequest_Cleanup, DialogRequest_Poll);
    dialog->first = Dialog_CutText(first);
    dialog->second = Dialog_CutText(second);
    dialog->third = Dialog_CutText(third);
    g_DialogQueue.push_back(dialog);
    if (g_DialogQueue.size() == 1) DialogQueue_ShowNext();
    return dialog->id;
}

void Finish(int32_t id, int32_t status, const std::string& text, const std::string& password)
{
    if (DIALOG_REQ_CONTEXT* dialog = FindRequest(id)) dialog->TakeAnswer(status, text, password);
}

const char* Caption()
{
    return Window_GetCaption().c_str();
}

} // namespace

int32_t DialogRequest_Input(const char* caption, const char* prompt, const char* defaultText)
{
    return DialogRequest_Make(kDialogRequestInput, caption, prompt, defaultText);
}

int32_t DialogRequest_Question(const char* caption, const char* text)
{
    return DialogRequest_Make(kDialogRequestQuestion, caption, text, nullptr);
}

int32_t DialogRequest_Message(const char* caption, const char* text)
{
    return DialogRequest_Make(kDialogRequestMessage, caption, text, nullptr);
}

int32_t DialogRequest_Login(const char* userName, const char* password)
{
    return DialogRequest_Make(kDialogRequestLogin, userName, password, nullptr);
}

void DialogRequest_Done(int32_t id, int32_t status, const std::string& text)
{
    Finish(id, status, text, std::string());
}

void DialogRequest_LoginDone(int32_t id, int32_t status, const std::string& userName,
                             const std::string& password)
{
    Finish(id, status, userName, password);
}

void DialogQueue_Close()
{
    HTTP_REQ_CONTEXT** link = &g_AsyncRequests;
    while (*link != nullptr)
    {
        HTTP_REQ_CONTEXT* record = *link;
        if (!IsDialogRequest(record))
        {
            link = &record->next;
            continue;
        }
        *link = record->next;
        DialogRequest_Cleanup(record);
        delete record;
    }
}

int DialogQueue_Count()
{
    return static_cast<int>(g_DialogQueue.size());
}

void F_ShowMessageAsync(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const std::string text = Dialog_ValueText(args[0]);
    result.SetReal(DialogRequest_Message(Caption(), text.c_str()));
    IO_Clear();
}

void F_ShowQuestionAsync(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const std::string text = Dialog_ValueText(args[0]);
    result.SetReal(DialogRequest_Question(Caption(), text.c_str()));
    IO_Clear();
}

void F_GetStringAsync(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* prompt = ZXGS(args, 0);
    const std::string defaultText = Dialog_ValueText(args[1]);
    result.SetReal(DialogRequest_Input(Caption(), prompt, defaultText.c_str()));
}

void F_GetLoginAsync(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* userName = ZXGS(args, 0);
    const char* password = ZXGS(args, 1);
    result.SetReal(DialogRequest_Login(userName, password));
}

namespace
{

// This file's rows of the "Interaction.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kAsyncDialogMessagesBuiltIns[] = {
    {"show_message_async", F_ShowMessageAsync, 1, 0},
    {"show_question_async", F_ShowQuestionAsync, 1, 0},
};

constexpr FunctionTableEntry kGetIntegerAsyncBuiltIns[] = {
    {"get_integer_async", F_GetStringAsync, 2, 0},
};

constexpr FunctionTableEntry kGetStringAsyncBuiltIns[] = {
    {"get_string_async", F_GetStringAsync, 2, 0},
    {"get_login_async", F_GetLoginAsync, 2, 0},
};

} // namespace

void InitFunctions_AsyncDialogMessages()
{
    Function_AddTable(kAsyncDialogMessagesBuiltIns);
}

void InitFunctions_GetIntegerAsync()
{
    Function_AddTable(kGetIntegerAsyncBuiltIns);
}

void InitFunctions_GetStringAsync()
{
    Function_AddTable(kGetStringAsyncBuiltIns);
}
