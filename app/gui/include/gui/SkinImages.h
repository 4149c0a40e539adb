// SkinImages: where every interface image lives, relative to the application folder.
//
// The images are drawn at build time by app/gui/tools/render_images.cpp into the build's
// Resources.bundle/Images/ next to tablewright-gui. Paths use "/" on every platform.
// A folder constant ending in "/" names a state set: a four-state set holds "normal.png",
// "hover.png", "down.png" and "disable.png"; a three-state set has no "disable.png".
//
//   button->setImageFolder(SkinImages::kStatusConvert);
//   button->setImage(CButtonST::Normal, SkinImages::path(SkinImages::kStatusConvert,
//                                                        SkinImages::kCancel));
#pragma once

#include <string>
#include <vector>

namespace SkinImages
{

// File names of the states of a state set.
inline constexpr char kNormal[] = "normal.png";
inline constexpr char kHover[] = "hover.png";
inline constexpr char kDown[] = "down.png";
inline constexpr char kDisabled[] = "disable.png";

// Caption bar: close, maximise (restore while maximised), minimise and menu buttons (three
// states each).
inline constexpr char kCaptionExit[] = "Resources.bundle/Images/Caption/Exit/";
inline constexpr char kCaptionMax[] = "Resources.bundle/Images/Caption/Max/";
inline constexpr char kCaptionRestore[] = "Resources.bundle/Images/Caption/Restore/";
inline constexpr char kCaptionMin[] = "Resources.bundle/Images/Caption/Min/";
inline constexpr char kCaptionOption[] = "Resources.bundle/Images/Caption/Option/";

// Caption menu: entry icons and the menu parts.
inline constexpr char kCaptionMenu[] = "Resources.bundle/Images/Caption/menu/";
inline constexpr char kMenuAdvanced[] = "advanced.png";
inline constexpr char kMenuManual[] = "manual.png";
inline constexpr char kMenuAbout[] = "about.png";
inline constexpr char kMenuQuit[] = "quit.png";

// Parts of every pop-up menu, in the menu's folder. The separator's name is spelt as the
// installation has always spelt it.
inline constexpr char kMenuLeftBackground[] = "menu_left_bg.png";
inline constexpr char kMenuRightBackground[] = "menu_right_bg.png";
inline constexpr char kMenuSelected[] = "menu_selected.png";
inline constexpr char kMenuSeparator[] = "menu_separtor.png";

// Status bar buttons (four states each); the convert folder also holds the cancel images.
inline constexpr char kStatusAddFiles[] = "Resources.bundle/Images/Status/AddFiles/";
inline constexpr char kStatusRemove[] = "Resources.bundle/Images/Status/Remove/";
inline constexpr char kStatusCleanAll[] = "Resources.bundle/Images/Status/CleanAll/";
inline constexpr char kStatusConvert[] = "Resources.bundle/Images/Status/Convert/";
inline constexpr char kCancel[] = "cancel.png";
inline constexpr char kCancelDisabled[] = "cancel-disable.png";

// Option panel buttons (four states each). "Brown" is the Browse button's folder.
inline constexpr char kOptionBrowse[] = "Resources.bundle/Images/Option/Brown/";
inline constexpr char kOptionReveal[] = "Resources.bundle/Images/Option/Reveal/";
inline constexpr char kOptionPreference[] = "Resources.bundle/Images/Option/Preference/";
// The settings button's normal image has always been named with a doubled separator; the
// file system reads it as the single one.
inline constexpr char kOptionPreferenceNormal[] =
    "Resources.bundle/Images/Option/Preference//normal.png";

// Check boxes, radio buttons and the settings dialogs' OK button (four states each).
inline constexpr char kCheckBox[] = "Resources.bundle/Images/CheckBox/";
inline constexpr char kRadio[] = "Resources.bundle/Images/Radio/";
inline constexpr char kSettingsOk[] = "Resources.bundle/Images/Settings/";

// Drop-down list parts.
inline constexpr char kComboBox[] = "Resources.bundle/Images/Option/ComboBox/";
inline constexpr char kComboFrameNormal[] = "frameBorderEffect_normalDraw.png";
inline constexpr char kComboFrameDown[] = "frameBorderEffect_mouseDownDraw.png";
inline constexpr char kComboFrameFocus[] = "frameBorderEffect_mouseDownDraw2.png";
inline constexpr char kComboArrowNormal[] = "inputbtn_normal.png";
inline constexpr char kComboArrowHighlight[] = "inputbtn_highlight.png";
inline constexpr char kComboArrowDown[] = "inputbtn_down.png";
inline constexpr char kComboArrowDisabled[] = "inputbtn_disable.png";
inline constexpr char kComboItemSelected[] = "listitem_select.png";
inline constexpr char kComboXlsx[] = "xlsx.png";
inline constexpr char kComboCsv[] = "csv.png";

// File list.
inline constexpr char kListCtrl[] = "Resources.bundle/Images/ListCtrl/";
inline constexpr char kListRowHover[] = "Resources.bundle/Images/ListCtrl/bk/item_bg_hover.png";
inline constexpr char kListRowSelected[] =
    "Resources.bundle/Images/ListCtrl/bk/item_bg_selected.png";
inline constexpr char kListPdf[] = "Resources.bundle/Images/ListCtrl/pdf/";       // 3 states
inline constexpr char kListXlsx[] = "Resources.bundle/Images/ListCtrl/xlsx/";     // 4 states
inline constexpr char kListCsv[] = "Resources.bundle/Images/ListCtrl/csv/";       // 4 states
inline constexpr char kListSearch[] = "Resources.bundle/Images/ListCtrl/search/"; // 4 states
inline constexpr char kListRemove[] = "Resources.bundle/Images/ListCtrl/remove/"; // 4 states
inline constexpr char kListStatus[] = "Resources.bundle/Images/ListCtrl/status/";
inline constexpr char kStatusWaiting[] = "waiting.png";
inline constexpr char kStatusSuccess[] = "success.png";
inline constexpr char kStatusFailure[] = "failure.png";
// The animation frames are "1.png" to "6.png".
inline constexpr int kStatusFrameCount = 6;

// File list context menu: entry icons (the menu parts sit in the same folder).
inline constexpr char kListMenu[] = "Resources.bundle/Images/ListCtrl/Menu/";
inline constexpr char kListMenuDelete[] = "delete.png";
inline constexpr char kListMenuPdf[] = "pdf.png";
inline constexpr char kListMenuDir[] = "dir.png";
inline constexpr char kListMenuXlsx[] = "xlsx.png";
inline constexpr char kListMenuDirOutput[] = "dir-output.png";

// Empty view button (three states, named with a "_2" suffix) and the preview placeholder.
inline constexpr char kNoItemAddFiles[] = "Resources.bundle/Images/NoItemUI/AddFiles/";
inline constexpr char kNoItemNormal[] = "normal_2.png";
inline constexpr char kNoItemHover[] = "hover_2.png";
inline constexpr char kNoItemDown[] = "down_2.png";
inline constexpr char kDefaultEye[] = "Resources.bundle/Images/NoItemUI/default_eye.png";

// Password prompt background.
inline constexpr char kDecryptBackground[] = "Resources.bundle/Images/decrypt/bk.png";

// Shadows along the four edges of the main window.
inline constexpr char kShadow[] = "Resources.bundle/Images/Shadow/";
inline constexpr char kShadowUp[] = "up.png";
inline constexpr char kShadowDown[] = "down.png";
inline constexpr char kShadowLeft[] = "left.png";
inline constexpr char kShadowRight[] = "right.png";

// folder + file: the path of one image of a set.
inline std::string path(const char* folder, const char* file)
{
    return std::string(folder) + file;
}

// Every image file of the interface, each once, with single separators.
inline std::vector<std::string> allImagePaths()
{
    std::vector<std::string> paths;
    auto add = [&paths](const char* folder, std::initializer_list<const char*> files) {
        for (const char* file : files) {
            paths.push_back(path(folder, file));
        }
    };
    const auto three = {kNormal, kHover, kDown};
    const auto four = {kNormal, kHover, kDown, kDisabled};
    const auto menuParts = {kMenuLeftBackground, kMenuRightBackground, kMenuSelected,
                            kMenuSeparator};

    add(kCaptionExit, three);
    add(kCaptionMax, three);
    add(kCaptionRestore, three);
    add(kCaptionMin, three);
    add(kCaptionOption, three);
    add(kCaptionMenu, {kMenuAdvanced, kMenuManual, kMenuAbout, kMenuQuit});
    add(kCaptionMenu, menuParts);
    add(kStatusAddFiles, four);
    add(kStatusRemove, four);
    add(kStatusCleanAll, four);
    add(kStatusConvert, four);
    add(kStatusConvert, {kCancel, kCancelDisabled});
    add(kOptionBrowse, four);
    add(kOptionReveal, four);
    add(kOptionPreference, four);
    add(kCheckBox, four);
    add(kRadio, four);
    add(kSettingsOk, four);
    add(kComboBox, {kComboFrameNormal, kComboFrameDown, kComboFrameFocus, kComboArrowNormal,
                    kComboArrowHighlight, kComboArrowDown, kComboArrowDisabled, kComboItemSelected,
                    kComboXlsx, kComboCsv});
    paths.push_back(kListRowHover);
    paths.push_back(kListRowSelected);
    add(kListPdf, three);
    add(kListXlsx, four);
    add(kListCsv, four);
    add(kListSearch, four);
    add(kListRemove, four);
    add(kListStatus, {kStatusWaiting, kStatusSuccess, kStatusFailure, "1.png", "2.png", "3.png",
                      "4.png", "5.png", "6.png"});
    add(kListMenu,
        {kListMenuDelete, kListMenuPdf, kListMenuDir, kListMenuXlsx, kListMenuDirOutput});
    add(kListMenu, menuParts);
    add(kNoItemAddFiles, {kNoItemNormal, kNoItemHover, kNoItemDown});
    paths.push_back(kDefaultEye);
    paths.push_back(kDecryptBackground);
    add(kShadow, {kShadowUp, kShadowDown, kShadowLeft, kShadowRight});
    return paths;
}

} // namespace SkinImages
