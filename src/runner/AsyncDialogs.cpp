#include "runner/AsyncDialogs.h"

#include <string.h>

#include <algorithm>
#include <deque>
#include <memory>

#include "core/BuiltInArguments.h"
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

constexpr int32_t kDialogRequestRunning = 1;
constexpr int32_t kOtherDialog = 63;

// DIALOG_REQ_CONTEXT: what a dialog request keeps beside its request record.
struct DialogRequestRecord
{
    DialogRequestKind kind = kDialogRequestMessage;
    std::string first;  // the caption, or the login's default user name
    std::string second; // the message, question or prompt, or the login's default password
    std::string third;  // the input's default answer
    std::unique_ptr<OpenDialog> open;
    // The answer: status 1 OK or Yes, 0 Cancel or No.
    int32_t status = 0;
    std::string text; // the input's text, or the login's user name
    std::string password;

    ~DialogRequestRecord()
    {
        explicit_bzero(second.data(), second.size());
        explicit_bzero(password.data(), password.size());
    }
};

// Oldest first: the front one is on screen.
std::deque<HTTP_REQ_CONTEXT*> g_DialogQueue;

DialogRequestRecord* Dialog(HTTP_REQ_CONTEXT* record)
{
    return static_cast<DialogRequestRecord*>(record->userData);
}

void DialogQueue_ShowNext();
void DialogRequest_Cleanup(HTTP_REQ_CONTEXT* record);

HTTP_REQ_CONTEXT* FindRequest(int32_t id)
{
    for (HTTP_REQ_CONTEXT* record = g_AsyncRequests; record != nullptr; record = record->next)
        if (record->id == id && record->cleanup == DialogRequest_Cleanup) return record;
    return nullptr;
}

void DialogQueue_Remove(HTTP_REQ_CONTEXT* record)
{
    auto at = std::find(g_DialogQueue.begin(), g_DialogQueue.end(), record);
    if (at == g_DialogQueue.end()) return;
    g_DialogQueue.erase(at);
    DialogQueue_ShowNext();
}

void DialogRequest_Cleanup(HTTP_REQ_CONTEXT* record)
{
    // A request cleared before its answer was taken leaves the queue without
    // opening the next one: the whole list is going.
    auto at = std::find(g_DialogQueue.begin(), g_DialogQueue.end(), record);
    if (at != g_DialogQueue.end()) g_DialogQueue.erase(at);
    delete Dialog(record);
    record->userData = nullptr;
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
DialogAnswer AnswerWithoutProgram(const DialogRequestRecord& dialog)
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

PlatformDialog DialogOf(const DialogRequestRecord& dialog)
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
    HTTP_REQ_CONTEXT* record = g_DialogQueue.front();
    DialogRequestRecord* dialog = Dialog(record);
    dialog->open = PlatformDialog_Open(DialogOf(*dialog));
    if (dialog->open == nullptr) Complete(record->id, dialog->kind, AnswerWithoutProgram(*dialog));
}

// Once per step: the dialog on screen is asked for its answer, never waited for.
void DialogRequest_Poll(HTTP_REQ_CONTEXT* record)
{
    DialogRequestRecord* dialog = Dialog(record);
    DialogAnswer answer;
    if (dialog->open == nullptr || !dialog->open->Poll(&answer)) return;
    dialog->open.reset();
    Complete(record->id, dialog->kind, answer);
}

int32_t DialogRequest_Result(HTTP_REQ_CONTEXT* record, void*, int32_t* asyncLoad)
{
    const DialogRequestRecord& dialog = *Dialog(record);
    const double id = record->id;
    const double status = dialog.status;
    const char* const none = nullptr;
    switch (dialog.kind)
    {
    case kDialogRequestMessage:
        *asyncLoad = DsMap_CreateFromPairs(2, "id", id, none, "status", status, none);
        break;
    case kDialogRequestLogin:
        *asyncLoad = DsMap_CreateFromPairs(4, "id", id, none, "username", 0.0, dialog.text.c_str(),
                                           "password", 0.0, dialog.password.c_str(), "status", status, none);
        break;
    case kDialogRequestInput:
    case kDialogRequestQuestion:
        *asyncLoad =
            DsMap_CreateFromPairs(4, "id", id, none, "result", 0.0, dialog.text.c_str(), "value",
                                  Value_ParseLeadingReal(dialog.text.c_str()), none, "status", status, none);
        break;
    }
    DialogQueue_Remove(record);
    return kOtherDialog;
}

int32_t DialogRequest_Make(DialogRequestKind kind, const char* first, const char* second, const char* third)
{
    GR_D3D_LeaveFullScreen();
    auto* dialog = new DialogRequestRecord;
    dialog->kind = kind;
    dialog->first = Dialog_CutText(first);
    dialog->second = Dialog_CutText(second);
    dialog->third = Dialog_CutText(third);
    auto* record = new HTTP_REQ_CONTEXT;
    record->id = Async_NextRequestId();
    record->status = kDialogRequestRunning;
    record->result = DialogRequest_Result;
    record->cleanup = DialogRequest_Cleanup;
    record->perStep = DialogRequest_Poll;
    record->userData = dialog;
    const int32_t id = record->id;
    Async_AddRequest(record);
    g_DialogQueue.push_back(record);
    if (g_DialogQueue.size() == 1) DialogQueue_ShowNext();
    return id;
}

void Finish(int32_t id, int32_t status, const std::string& text, const std::string& password)
{
    HTTP_REQ_CONTEXT* record = FindRequest(id);
    if (record == nullptr) return;
    DialogRequestRecord* dialog = Dialog(record);
    dialog->status = status;
    dialog->text = text;
    dialog->password = password;
    record->status = ASYNC_STATUS_FINISHED;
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
        if (record->cleanup != DialogRequest_Cleanup)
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
