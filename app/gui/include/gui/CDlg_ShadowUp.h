// CDlg_ShadowUp: the shadow along the top edge of the main window.
#pragma once

#include "gui/CDlg_Shadow.h"

class CDlg_ShadowUp : public CDlg_Shadow
{
    Q_OBJECT

public:
    // Follows `window` at once; the shadow is deleted with it.
    explicit CDlg_ShadowUp(QWidget* window);
    ~CDlg_ShadowUp() override;
};
