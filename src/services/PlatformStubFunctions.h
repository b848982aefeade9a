// The families of the platform block whose services this platform lacks:
// cloud saves, advertising and rating, the picture picker, the games-service
// mapping, the social network, power and analytics, phone tiles, the
// cloud-save service and haptics. Each checks what the family checks and
// answers the fixed value the family answers when no service is present.
#pragma once

void InitFunctions_CloudSaves();
void InitFunctions_Advertising();
void InitFunctions_PicturePicker();
void InitFunctions_GamesServiceMapping();
void InitFunctions_SocialNetwork();
void InitFunctions_PowerAndAnalytics();
void InitFunctions_PhoneTiles();
void InitFunctions_CloudSaveService();
void InitFunctions_Haptics();
