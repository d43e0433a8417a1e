#pragma once
// The feed table: one row per feed, the 123 ALI_ columns in table order.
#include "feeds/MvrRatMemTable.h"

class TRatFichierAliment : public TMvrRatMemTable {
public:
    TRatFichierAliment();
    ~TRatFichierAliment() override;
};

// The column list the table is built from (123 entries).
const TFieldStruct* FieldsRatFichierAliment();
