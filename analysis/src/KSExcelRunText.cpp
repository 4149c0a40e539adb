/*
 * A run of text that owns its text and a font property and records its width, column key, column,
 * row and spans. setProperty ignores null, so property_ is never null.
 */
#include "analysis/KSExcelRunText.h"

#include "KSFoundation/KSString.h"
#include "analysis/KSExcelRunTextProperty.h"

KSExcelRunText::KSExcelRunText() : text_(new KSString()), property_(new KSExcelRunTextProperty()) {}

KSExcelRunText::~KSExcelRunText()
{
    text_->release();
    property_->release();
}

void KSExcelRunText::setText(const KSString* text)
{
    // The new string is made before the old one is released, so passing text_ itself still works.
    KSString* replacement = new KSString(text);
    text_->release();
    text_ = replacement;
}

void KSExcelRunText::setProperty(KSExcelRunTextProperty* property)
{
    // Null keeps the current property rather than clearing it.
    if (!property) {
        return;
    }
    property->retain();
    property_->release();
    property_ = property;
}

KSObject* KSExcelRunText::copy() const
{
    auto* result = new KSExcelRunText();
    result->setText(text_);
    // Drops the constructor's default property for a copy of this run's own, so editing one run's
    // font leaves the other alone. The returned object is owned by the caller.
    result->property_->release();
    result->property_ = static_cast<KSExcelRunTextProperty*>(property_->copy());
    result->setIndex(index());
    result->width_ = width_;
    result->columnKey_ = columnKey_;
    result->column_ = column_;
    result->row_ = row_;
    result->columnSpan_ = columnSpan_;
    result->rowSpan_ = rowSpan_;
    return result;
}
