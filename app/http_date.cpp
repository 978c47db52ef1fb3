/*
 * Builds the DateTime from whatever fields the platform conversion leaves, each forced into range.
 */
#include "app/http_date.h"

#include "app/date_time_ops.h"

DateTime ParseHttpDate(const Text& dateText) {
  HttpDateRecord record;
  ConvertHttpDate(dateText, record);
  return MakeDateTime(record.year, record.month, record.day, record.hour, record.minute,
                      record.second);
}
