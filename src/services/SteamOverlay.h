// The smaller store client services: the overlay, the player's and other
// users' names, the user and application ids, the game languages, and
// screenshots handed to the client's library when the player asks for one.
#pragma once

class CInstance;
struct ScriptValue;

void Steam_Friends_Init();
void Steam_Friends_Shutdown();
// Also asks the client to leave screenshots to the game.
void Steam_Screenshots_Init();
void Steam_Screenshots_Shutdown();

void F_SteamActivateOverlay(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_SteamIsOverlayEnabled(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_SteamIsOverlayActivated(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_SteamGetPersonaName(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_SteamIsScreenshotRequested(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);
void F_SteamSendScreenshot(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_SteamIsUserLoggedOn(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_SteamGetUserSteamId(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_SteamCurrentGameLanguage(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_SteamAvailableLanguages(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_SteamActivateOverlayBrowser(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args);
void F_SteamActivateOverlayUser(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_SteamActivateOverlayStore(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                 ScriptValue* args);
void F_SteamGetUserPersonaName(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_SteamGetAppId(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamGetUserAccountId(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);

// Register this file's runs of the "Shaders.." family, called in
// the family's fixed order.
void InitFunctions_SteamOverlay();
void InitFunctions_SteamScreenshots();
void InitFunctions_SteamAppIds();
