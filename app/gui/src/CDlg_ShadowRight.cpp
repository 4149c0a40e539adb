/*
 * Right shadow strip that passes the Right edge and the skin's right shadow image to
 * `CDlg_Shadow`.
 */
#include "gui/CDlg_ShadowRight.h"

#include "gui/SkinImages.h"

CDlg_ShadowRight::CDlg_ShadowRight(QWidget* window)
    : CDlg_Shadow(
          Right,
          QString::fromStdString(SkinImages::path(SkinImages::kShadow, SkinImages::kShadowRight)),
          window)
{}

CDlg_ShadowRight::~CDlg_ShadowRight() = default;
