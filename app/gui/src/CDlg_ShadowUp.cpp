/*
 * Top shadow strip that passes the Up edge and the skin's up shadow image to `CDlg_Shadow`.
 */
#include "gui/CDlg_ShadowUp.h"

#include "gui/SkinImages.h"

CDlg_ShadowUp::CDlg_ShadowUp(QWidget* window)
    : CDlg_Shadow(
          Up, QString::fromStdString(SkinImages::path(SkinImages::kShadow, SkinImages::kShadowUp)),
          window)
{}

CDlg_ShadowUp::~CDlg_ShadowUp() = default;
