// LanguageTableViewCell: the row of the selection lists of languages. The lists pick it by name for the record class
// "Language" (reuse identifier "languageTableViewCellIdentifier"): the language's code, its name and its own
// (native) name.
//
//     cell->setModelObject(language);      // a Language, or a picker value whose object is a Language
//
// The nib "LanguageTableViewCell" is registered in code when the library loads.
// Ownership: the entry weakly (base); the outlets weakly (the view tree owns them). Main thread only.
#pragma once

#include <memory>

#include "ModelDataPicker/ModelDataPickerTableViewCell.h"

class Language;
class ZOVLabel;

class LanguageTableViewCell : public ModelDataPickerTableViewCell {
public:
    static constexpr const char* kNibName = "LanguageTableViewCell";
    static constexpr const char* kCellIdentifier = "languageTableViewCellIdentifier";

    using ModelDataPickerTableViewCell::ModelDataPickerTableViewCell;

    static void registerNib();

    // The shown language: the entry when it is a Language, the object of a picker value when that is one, else null.
    std::shared_ptr<Language> language() const;
    // Shows code, name and native name (empty labels for an entry that is no language).
    void updateUI() override;
    void applySkin() override;

    std::shared_ptr<ZOVLabel> codeDataLabel() const { return m_codeDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> descrDataLabel() const { return m_descrDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> nativeDescrDataLabel() const { return m_nativeDescrDataLabel.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct LanguageTableViewCellNib;

    std::weak_ptr<ZOVLabel> m_codeDataLabel;
    std::weak_ptr<ZOVLabel> m_descrDataLabel;
    std::weak_ptr<ZOVLabel> m_nativeDescrDataLabel;
};
