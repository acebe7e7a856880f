#pragma once

namespace spinsight {

// The level list's records: one RowData per row of level buttons, then one FooterData for
// the cross-promotion row.
class Data {
 public:
  virtual ~Data() = default;
};

class RowData : public Data {
 public:
  explicit RowData(int row = 0) : idRow(row) {}
  // 1-based; the cells number their levels from their position instead.
  int idRow = 0;
};

class FooterData : public Data {};

}  // namespace spinsight
