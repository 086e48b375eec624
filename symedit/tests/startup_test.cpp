/*
 * Checks that loading the common properties does nothing while the instance has no repository and
 * fills the repository once one is set.
 */
#include "symedit/Startup.h"

#include <gtest/gtest.h>

#include "editor/Instance.h"
#include "prop/CommonProperties.h"

namespace {

TEST(Startup, CommonPropertiesGoToTheInstancesRepository) {
  symedit::CSeInstance instance;
  const std::string file = std::string(SKEDRA_SOURCE_DIR) + "/symedit/data/commonprops.txt";
  symedit::load_common_properties_from(instance, file);  // no repository yet: nothing happens
  prop::CCommonPropertiersRepository repository;
  instance.propsSet(&repository);
  symedit::load_common_properties_from(instance, file);
  EXPECT_TRUE(repository.contains("PKG_TYPE"));
  // The expected ending has 20 characters, so exactly the last 20 are cut out and compared.
  EXPECT_EQ(symedit::common_properties_file().substr(symedit::common_properties_file().size() - 20),
            "data/commonprops.txt");
}

}  // namespace
