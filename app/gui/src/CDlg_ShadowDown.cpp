/*
 * Bottom shadow strip that passes the Down edge and the skin's down shadow image to `CDlg_Shadow`.
 */
#include "gui/CDlg_ShadowDown.h"

#include "gui/SkinImages.h"

CDlg_ShadowDown::CDlg_ShadowDown(QWidget* window)
    : CDlg_Shadow(
          Down,
          QString::fromStdString(SkinImages::path(SkinImages::kShadow, SkinImages::kShadowDown)),
          window)
{}

CDlg_ShadowDown::~CDlg_ShadowDown() = default;
