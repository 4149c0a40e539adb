/*
 * Left shadow strip that passes the Left edge and the skin's left shadow image to `CDlg_Shadow`.
 */
#include "gui/CDlg_ShadowLeft.h"

#include "gui/SkinImages.h"

CDlg_ShadowLeft::CDlg_ShadowLeft(QWidget* window)
    : CDlg_Shadow(
          Left,
          QString::fromStdString(SkinImages::path(SkinImages::kShadow, SkinImages::kShadowLeft)),
          window)
{}

CDlg_ShadowLeft::~CDlg_ShadowLeft() = default;
