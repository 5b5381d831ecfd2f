#pragma once

#include <array>

// Keys of the local store. Values are JSON; "rows" are a worksheet's rows (see RowTable).
namespace kawero::keys {

inline constexpr const char *petugasTerpilih = "petugasTerpilih";           // Petugas map of the chosen officer
inline constexpr const char *dataPetugas = "dataPetugas";                   // rows of "petugas"
inline constexpr const char *sampelTerpilih = "sampelTerpilih";             // rows of "sampel" of the chosen officer
inline constexpr const char *updatingTerpilih = "updatingTerpilih";         // rows of "updating" of the chosen officer
inline constexpr const char *gk2022 = "gk2022";                             // Gk map of the officer's regency
inline constexpr const char *daftarPertanyaan = "daftarPertanyaan";         // Pertanyaan maps for the officer's role
inline constexpr const char *daftarPertanyaanRuta = "daftarPertanyaanRuta"; // Pertanyaan maps answered by households
inline constexpr const char *fenomenaTerpilih = "fenomenaTerpilih";         // Fenomena maps
inline constexpr const char *jadwalTerpilih = "jadwalTerpilih";             // rows of "jadwal"
inline constexpr const char *grafik = "grafik";                             // rows of "kabupaten"
inline constexpr const char *kode = "kode";                                 // rows of "kode"
inline constexpr const char *listoffline = "listoffline";                   // the offline list

// The keys that hold worksheet rows.
inline constexpr std::array<const char *, 6> rowKeys = {dataPetugas, sampelTerpilih, updatingTerpilih,
                                                       jadwalTerpilih, grafik, kode};

} // namespace kawero::keys
