#include "feeds/RatFichierAliment.h"

#include "feeds/FeedFields.h"

#include <array>

namespace {

const char* displayFormat(int decimals)
{
    switch (decimals) {
    case 1: return "#,###,##0.0;- #,###,##0.0;0.0";
    case 2: return "#,###,##0.00;- #,###,##0.00;0.00";
    default: return "#,###,##0;- #,###,##0;0";
    }
}

vx::FieldType dataType(FeedFieldType t)
{
    switch (t) {
    case FeedFieldType::Integer: return vx::FieldType::Integer;
    case FeedFieldType::Text: return vx::FieldType::String;
    case FeedFieldType::Float: return vx::FieldType::Float;
    case FeedFieldType::Boolean: return vx::FieldType::Boolean;
    }
    return vx::FieldType::Integer;
}

const std::array<TFieldStruct, kFeedFieldCount>& fields()
{
    static const std::array<TFieldStruct, kFeedFieldCount> list = [] {
        std::array<TFieldStruct, kFeedFieldCount> a{};
        for (std::size_t i = 0; i < kFeedFieldCount; ++i) {
            const FeedFieldInfo& f = feedField(i);
            a[i] = TFieldStruct{f.name,
                                f.size,
                                dataType(f.type),
                                "",
                                f.calculated ? vx::FieldKind::Calculated : vx::FieldKind::Data,
                                f.tag,
                                f.type == FeedFieldType::Float ? displayFormat(f.decimals) : ""};
        }
        return a;
    }();
    return list;
}

} // namespace

const TFieldStruct* FieldsRatFichierAliment() { return fields().data(); }

TRatFichierAliment::TRatFichierAliment()
{
    InitialiseFields(fields().data(), int(kFeedFieldCount) - 1);
}

TRatFichierAliment::~TRatFichierAliment() = default;
