#pragma once

/// The names of every persisted preference key; other code names keys only through these constants.
/// The irregular spellings are the stored keys of existing installations and must not be "fixed".
struct PlayerPrefsHandler {
    static constexpr const char* PKEY_SETTINGS_MUSIC = "Settings_Music";
    static constexpr const char* PKEY_SETTINGS_SFX = "Settings_SFX";
    static constexpr const char* PKEY_SETTINGS_AMBIENCE = "Settings_AMBIENCE";
    static constexpr const char* PKEY_GAME_FIRSTTIME = "Game_FirstTime";
    static constexpr const char* PKEY_SETTINGS_FOG = "Settings_FOG";
    static constexpr const char* PKEY_GAME_PLAYEDCOUNT = "Game_PlayedCount";
    static constexpr const char* PKE_SETTINGS_PARTICLE = "Settings_Particle";
    static constexpr const char* PKE_SETTINGS_GRAPHIC = "Settings_GraphicQuality";
    static constexpr const char* PKE_SETTINGS_FRAMERATE = "Settings_FrameRate";
    static constexpr const char* PKE_PLAYSET_TIPS = "PlaySettings_TipSystem";
    static constexpr const char* PKE_PlAYSET_LASTDIFF = "PlaySettings_LastGameDifficulty";
    static constexpr const char* PKE_Difficulty_HIDECOUNT = "GameDiffiiculty_HideLimit";
    /// string, the language code chosen in the settings ("en", "es"); absent: the system's locale decides.
    static constexpr const char* PKEY_SETTINGS_LANGUAGE = "Settings_Language";
    /// float, the look speed as a factor of the default (the settings' slider); absent: 1.
    static constexpr const char* PKEY_SETTINGS_LOOKSPEED = "Settings_LookSpeed";
    /// int 0 or 1, whether looking up and down is inverted; absent: 0.
    static constexpr const char* PKEY_SETTINGS_INVERTLOOK = "Settings_InvertLook";
    /// int 0 or 1: captions of the sounds on the HUD; absent reads as 0, off.
    static constexpr const char* PKEY_SETTINGS_CAPTIONS = "Settings_Captions";
};
