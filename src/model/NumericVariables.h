#pragma once

#include <QHash>
#include <QString>

#include <atomic>
#include <cstdint>

// The numeric variables shared by expressions, macros, tools and
// operations: a name -> value table that counts its changes. Every
// operation that may change it (through this type) advances stamp(), so a
// reader that keeps values taken from it (a macro's compiled expressions)
// knows when to look again. Readers see a plain QHash.
//
// No two tables share a stamp: a reader that compares stamps cannot take
// one table for another (a copy, or a new table where an old one was).
class NumericVariables : public QHash<QString, double> {
public:
    using Base = QHash<QString, double>;
    using Base::Base;
    NumericVariables() = default;
    NumericVariables(const NumericVariables& other)
            : Base(other)
    {
    }
    NumericVariables& operator=(const NumericVariables& other)
    {
        Base::operator=(other);
        ++stamp_;
        return *this;
    }
    NumericVariables& operator=(const Base& other)
    {
        Base::operator=(other);
        ++stamp_;
        return *this;
    }

    std::uint64_t stamp() const { return stamp_; }

    iterator insert(const QString& name, double value)
    {
        ++stamp_;
        return Base::insert(name, value);
    }
    bool remove(const QString& name)
    {
        ++stamp_;
        return Base::remove(name);
    }
    double take(const QString& name)
    {
        ++stamp_;
        return Base::take(name);
    }
    void clear()
    {
        ++stamp_;
        Base::clear();
    }
    iterator erase(const_iterator at)
    {
        ++stamp_;
        return Base::erase(at);
    }
    double& operator[](const QString& name)
    {
        ++stamp_;
        return Base::operator[](name);
    }
    // Mutable iterators may write values.
    iterator find(const QString& name)
    {
        ++stamp_;
        return Base::find(name);
    }
    iterator begin()
    {
        ++stamp_;
        return Base::begin();
    }
    iterator end() { return Base::end(); }
    const_iterator begin() const { return Base::begin(); }
    const_iterator end() const { return Base::end(); }

private:
    // Each table counts within a range of its own.
    static std::uint64_t firstStamp()
    {
        static std::atomic<std::uint64_t> tables{0};
        return (tables.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
    }
    std::uint64_t stamp_ = firstStamp();
};
