// Asynchronous dialogs: a built-in opens a dialog that does not hold the
// game and answers a request id at once. The answer becomes a request of the
// asynchronous list; at the step's asynchronous stage its map reaches Other
// event 63 ("Dialog"). One dialog is on screen at a time; the others wait in
// the dialog queue and open one after another.
#pragma once

#include <cstdint>
#include <string>

struct ScriptValue;
class CInstance;

// The request's kind, as its record keeps it.
enum DialogRequestKind : int32_t
{
    kDialogRequestInput = 0,
    kDialogRequestQuestion = 1,
    kDialogRequestMessage = 2,
    kDialogRequestLogin = 3,
};

// Each makes a request, queues its dialog (opening it when none is open) and
// answers the request's id.
int32_t DialogRequest_Input(const char* caption, const char* prompt, const char* defaultText);
int32_t DialogRequest_Question(const char* caption, const char* text);
int32_t DialogRequest_Message(const char* caption, const char* text);
// The password is kept only for this request: it is never passed to a dialog
// program nor logged, and is wiped when the request goes.
int32_t DialogRequest_Login(const char* userName, const char* password);

// The player's answer to the request of that id: status 1 OK or Yes, 0 Cancel
// or No. An id no longer in the request list is ignored.
void DialogRequest_Done(int32_t id, int32_t status, const std::string& text);
void DialogRequest_LoginDone(int32_t id, int32_t status, const std::string& userName,
                             const std::string& password);

// The end of a run: every dialog request goes, finished or not, and the
// dialogs still on screen are closed, so no dialog outlives its game and the
// next game's first dialog opens at once.
void DialogQueue_Close();

// The number of dialog requests waiting or on screen (tests).
int DialogQueue_Count();

void F_ShowMessageAsync(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ShowQuestionAsync(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// get_string_async and get_integer_async both: the map carries the text and its number.
void F_GetStringAsync(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GetLoginAsync(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "Interaction.." family, called in
// the family's fixed order.
void InitFunctions_AsyncDialogMessages();
void InitFunctions_GetIntegerAsync();
void InitFunctions_GetStringAsync();
