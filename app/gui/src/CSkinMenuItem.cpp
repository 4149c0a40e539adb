/*
 * Defines the menu item base destructor out of line, as defaulted.
 */
#include "gui/CSkinMenuItem.h"

CSkinMenuItem::~CSkinMenuItem() = default;
