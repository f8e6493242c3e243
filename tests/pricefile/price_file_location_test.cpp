/*
 * Checks newPriceFilePath: a bare name is trimmed, placed in the base's DATA folder and given
 * .TPS; an existing extension in either case is kept; an absolute path only gains the extension; a
 * relative path with a folder is returned as is; a blank name gives an empty path.
 */
#include "pricefile/price_file_location.h"

#include <gtest/gtest.h>

TEST(NewPriceFile, NamesWithoutFolderGoIntoDataAndGetTheExtension) {
    EXPECT_EQ(core::newPriceFilePath("STIHL", "/srv/pricedex"), "/srv/pricedex/DATA/STIHL.TPS");
    EXPECT_EQ(core::newPriceFilePath("  stihl.tps ", "/srv/pricedex/"),
              "/srv/pricedex/DATA/stihl.tps");
    EXPECT_EQ(core::newPriceFilePath("/mnt/share/HUSQ", "/srv/pricedex"), "/mnt/share/HUSQ.TPS");
    EXPECT_EQ(core::newPriceFilePath("sub/HUSQ.DAT", "/srv"), "sub/HUSQ.DAT");
    EXPECT_EQ(core::newPriceFilePath("   ", "/srv"), "");
}
