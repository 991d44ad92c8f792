#include "criteria/Criterio.h"

#include "ModelDataPicker/ModelDataPicker.h"

Criterio::Criterio() = default;
Criterio::Criterio(std::string_view, std::string_view columnName) { m_columnName = std::string(columnName); }
Criterio::Criterio(const Criterio& other) : ns::Object() { assignFrom(other); }
Criterio& Criterio::operator=(const Criterio& other) {
    if (this != &other) assignFrom(other);
    return *this;
}
Criterio::~Criterio() = default;
Criterio::Ptr Criterio::initWithModelName(std::string_view modelName, std::string_view columnName) {
    return std::make_shared<Criterio>(modelName, columnName);
}
Criterio::Ptr Criterio::copy() const { return std::make_shared<Criterio>(*this); }
const std::map<std::string, std::int64_t>& Criterio::getDatePeriodsDictionary() {
    static const std::map<std::string, std::int64_t> periods;
    return periods;
}
void Criterio::createTranslationKeyFromColumnName(std::string_view) {}
void Criterio::setTranslationKey(const std::string& key) { m_translationKey = key; }
void Criterio::updateLanguage() {}
void Criterio::setValueObject(const ns::Value& object) { m_valueObject = object; }
void Criterio::setDefValue(const ns::Value&) {}
std::shared_ptr<ModelDataPicker> Criterio::modelDataPicker() { return m_modelDataPicker; }
std::string Criterio::relatedCriterioValue() { return m_relatedCriterioValue.value_or(""); }
void Criterio::setRelatedCriterioValue(const std::string& value) { m_relatedCriterioValue = value; }
void Criterio::observeLanguage() {}
void Criterio::assignFrom(const Criterio& other) { m_columnName = other.m_columnName; }
const ns::Class& Criterio::staticClass() {
    static const ns::Class cls("Criterio", &ns::Class::rootClass(), [] { return std::make_shared<Criterio>(); });
    return cls;
}
const ns::Class& Criterio::objectClass() const { return staticClass(); }
std::string Criterio::description() const { return ns::Object::description(); }
