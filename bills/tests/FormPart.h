#pragma once
// A component of a form by its object name, typed as the form's design declares it: the tests reach
// a form's widgets by name, as the designs name them, not through the form's generated class.

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

template <class T> T FindFormPart(const QWidget* form, const char* name) {
    T part = form->findChild<T>(QString::fromLatin1(name));
    EXPECT_NE(part, nullptr) << name;
    return part;
}

// DESIGN is the form's generated class (Ui::...), read for the component's type only.
#define FORM_PART(DESIGN, form, name) FindFormPart<decltype(DESIGN::name)>(form, #name)
