#pragma once
// Scope guards over a record table: a handler taken off, controls disabled,
// each put back however the scope ends (return or exception).
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FlagScope.h"

#include <exception>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vx {

// A field's validation handler taken off for a scope.
class DetachedValidator {
public:
    explicit DetachedValidator(Field& f) : m_f(f), m_h(f.onValidate()) { f.setOnValidate({}); }
    ~DetachedValidator() { m_f.setOnValidate(std::move(m_h)); }
    DetachedValidator(const DetachedValidator&) = delete;
    DetachedValidator& operator=(const DetachedValidator&) = delete;

private:
    Field& m_f;
    FieldEvent m_h;
};

// A field's change handler taken off for a scope.
class DetachedChangeHandler {
public:
    explicit DetachedChangeHandler(Field& f) : m_f(f), m_h(f.onChange()) { f.setOnChange({}); }
    ~DetachedChangeHandler() { m_f.setOnChange(std::move(m_h)); }
    DetachedChangeHandler(const DetachedChangeHandler&) = delete;
    DetachedChangeHandler& operator=(const DetachedChangeHandler&) = delete;

private:
    Field& m_f;
    FieldEvent m_h;
};

// Table event handlers (any of a table's DatasetEvent members) taken off for a scope.
class DetachedEvents {
public:
    explicit DetachedEvents(std::initializer_list<DatasetEvent*> events)
    {
        for (DatasetEvent* e : events) {
            m_saved.emplace_back(e, std::move(*e));
            *e = nullptr;
        }
    }
    ~DetachedEvents()
    {
        for (auto& [e, h] : m_saved)
            *e = std::move(h);
    }
    DetachedEvents(const DetachedEvents&) = delete;
    DetachedEvents& operator=(const DetachedEvents&) = delete;

private:
    std::vector<std::pair<DatasetEvent*, DatasetEvent>> m_saved;
};

// A table's filter lifted and its controls disabled for a scope: every record
// is reached. The filter and the controls come back however the scope ends; by
// default the table's views are refreshed after, and the options say what else
// the scope keeps.
class FilterLifted {
public:
    struct Options {
        bool liftFilter = true;         // false: only the controls and the position are held
        bool keepPosition = false;      // the current record found again by bookmark after
        bool refreshViews = true;       // the views refreshed after
        bool cancelEditOnThrow = false; // an edit an exception left open is cancelled first
    };

    explicit FilterLifted(Dataset& t) : FilterLifted(t, Options{}) {}
    FilterLifted(Dataset& t, Options o)
        : m_t(t), m_o(o), m_b(o.keepPosition ? t.bookmark() : Bookmark{}), m_lifted(o.liftFilter && t.filtered()),
          m_exceptions(std::uncaught_exceptions())
    {
        m_t.disableControls();
        try {
            if (m_lifted)
                m_t.setFiltered(false);
        } catch (...) {
            // A scroll handler refused the move: the table is given back before the throw goes on.
            restore();
            throw;
        }
    }
    ~FilterLifted() { restore(); }
    FilterLifted(const FilterLifted&) = delete;
    FilterLifted& operator=(const FilterLifted&) = delete;

private:
    void restore()
    {
        // A post, filter, scroll or refresh handler that throws here must not end the program.
        try {
            if (m_o.cancelEditOnThrow && std::uncaught_exceptions() > m_exceptions && m_t.isEditing())
                m_t.cancel();
        } catch (...) {
        }
        try {
            if (m_lifted)
                m_t.setFiltered(true);
            if (m_b && m_t.bookmarkValid(m_b))
                m_t.gotoBookmark(m_b);
        } catch (...) {
        }
        m_t.enableControls();
        if (m_o.refreshViews) {
            try {
                m_t.refresh();
            } catch (...) {
            }
        }
    }

    Dataset& m_t;
    Options m_o;
    Bookmark m_b;
    bool m_lifted;
    int m_exceptions;
};

// A table's controls disabled for a scope; with keepPosition, the current
// record is found again by bookmark before they come back.
class ControlsDisabled {
public:
    explicit ControlsDisabled(Dataset& t, bool keepPosition = false)
        : m_t(t), m_b(keepPosition ? t.bookmark() : Bookmark{})
    {
        m_t.disableControls();
    }
    ~ControlsDisabled()
    {
        // A post or scroll handler that throws here must not end the program.
        try {
            if (m_b)
                m_t.gotoBookmark(m_b);
        } catch (...) {
        }
        m_t.enableControls();
    }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    Dataset& m_t;
    Bookmark m_b;
};

} // namespace vx
