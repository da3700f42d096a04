#include "core/sale_record.h"

#include <string_view>

#include "core/numtext.h"

namespace qentro {

std::string SaleRecordLine(const SaleRecord& r) {
  const long double costBasis = r.costBasis;
  const long double proceeds = r.proceeds;
  const long double profit = proceeds - costBasis;
  // A zero cost basis only arises from a zero buy price under an all-zero fee schedule; a ratio
  // of 0 keeps the record writable instead of failing the sale on a division by zero.
  const long double ratio = costBasis != 0 ? profit / costBasis * 100 : 0.0L;

  std::string line =
      Format("%8s%8.2f %8.2f %10d ",
             {std::string_view(r.name), static_cast<long double>(r.buyPrice),
              static_cast<long double>(r.sellPrice), static_cast<long long>(r.quantity)});
  // The signed form is built as text first so that the sign counts within the column width.
  if (proceeds > costBasis) {
    const std::string profitText = Format("+%.2f", {profit});
    const std::string ratioText = Format("+%.2f%%", {ratio});
    line += Format("%12s %10s", {std::string_view(profitText), std::string_view(ratioText)});
  } else {
    line += Format("%12.2f %9.2f%%", {profit, ratio});
  }
  line += Format("%15s%15s", {std::string_view(r.buyDate), std::string_view(r.saleDate)});
  return line;
}

}  // namespace qentro
