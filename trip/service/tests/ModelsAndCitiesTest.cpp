/*
 * Checks the trip service's forms, passenger and offer models, and city lookups against a small
 * test database. The fixture controls the clock and the bundle folder, so dates are fixed and a
 * case can add, break or replace a bundle file halfway through. The forms come from share
 * functions and keep their values in the standard user defaults, which means each step builds on
 * the ones before it and the order of lines within a case matters. The lookup cases go through
 * ZMCityDAO, which answers an unknown name or code with an empty string instead of an error.
 */
#include "TripTestSupport.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"
#include "trip/service/ZMCityDAO.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMFlightManager.h"

#include <sqlite3.h>

#include <cstdio>

namespace {

using namespace zm;

class TripModelsTest : public triptest::TripTest {
  protected:
    // Takes the fields in the order in which description() prints them, so a call reads like the
    // text expected from it. Passing std::nullopt as the birthday or a default TripNumber as the
    // type leaves that field unset.
    static rt::Ref<ZMPassenger> passenger(TripNumber id, TripText name, TripNumber certificateType, TripText certificate,
                                      TripText birthday, TripNumber type) {
        auto p = std::make_shared<ZMPassenger>();
        p->passengerId = std::move(id);
        p->passengerName = std::move(name);
        p->certificateType = std::move(certificateType);
        p->certificateId = std::move(certificate);
        p->birthday = std::move(birthday);
        p->passengerType = std::move(type);
        return p;
    }

    // Each case calls this for itself, so that a test can first look at the groups with no list in
    // place. The order is kept in the file: Beijing is entry 0 and Shanghai entry 1, which the
    // grouping test relies on.
    void writeHotCities() {
        fnd::Value list = fnd::Array();
        for (auto [code, name, py] : {std::tuple{"BJS", "北京", "beijing"}, std::tuple{"SHA", "上海", "shanghai"}}) {
            fnd::Value city;
            city.set("city_code", code).set("city_name", name).set("city_py", py);
            list.append(city);
        }
        writeBundleFile("HotCity.plist", fnd::PropertyList::write(list, fnd::PropertyList::Format::Xml).value());
    }
};

TEST_F(TripModelsTest, SearchFormDefaultsToHangzhouBeijingTomorrow) {
    auto form = ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
    EXPECT_EQ(form->departCityName(), "杭州");
    EXPECT_EQ(form->arriveCityName(), "北京");
    EXPECT_EQ(form->departCityCode(), "HGH");
    EXPECT_EQ(form->arriveCityCode(), "BJS");
    EXPECT_EQ(form->departDates(), "2012-06-12");  // the test clock is 2012-06-11 08:00 in Shanghai
    // 08:00 plus 16 hours is 00:00 on 2012-06-12, so tomorrow becomes the 13th. The default date
    // is worked out on reading; one stored by the first read would still say the 12th.
    advance(16 * 3600);                            // past midnight in Shanghai
    EXPECT_EQ(form->departDates(), "2012-06-13");

    form->setDepartCityName(std::string("上海"));
    // The conflicting code is set after the name, so the SHA expected below can only come from
    // looking up 上海 and not from the last value set.
    form->setDepartCityCode(std::string("XXX"));
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey("ZMFLIGHTDEPARTCITYNAME"), "上海");
    EXPECT_EQ(form->departCityCode(), "SHA") << "the code always follows the name";
    // A name the database lacks gives an empty code; the form does not fall back to the default
    // city's BJS.
    form->setArriveCityName(std::string("火星"));
    EXPECT_EQ(form->arriveCityCode(), "");
    // Setting nothing removes the stored key, and with the key gone the getter answers with its
    // default again.
    form->setDepartCityName(std::nullopt);
    EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().objectForKey("ZMFLIGHTDEPARTCITYNAME").isNull());
    EXPECT_EQ(form->departCityName(), "杭州");
    form->setDepartDates(std::string("2012-07-01"));
    EXPECT_EQ(form->departDates(), "2012-07-01");
    form->setFlightNumber(std::string("CA1701"));
    EXPECT_EQ(form->flightNumber(), "CA1701");
}

TEST_F(TripModelsTest, FilterResetSurvivesARestart) {
    auto filter = ZMFlightFilterForm::shareZMFLFilterFrom();
    filter->setPriceIndex(2);
    filter->setTimeIndex(3);
    // The list needs an entry before reset(), or the emptiness check below would prove nothing.
    filter->airNameArray().push_back(fnd::Value(fnd::Dictionary{{"ALC", "CA"}, {"ALSN", "国航"}}));
    filter->reset();
    EXPECT_TRUE(filter->airNameArray().empty());
    // Drops the shared defaults object so that the reads below come from what was stored. A reset
    // that cleared only memory would bring back 2 and 3 here.
    fnd::UserDefaults::resetStandardUserDefaults();  // what a new launch reads
    EXPECT_EQ(filter->priceIndex(), 0);
    EXPECT_EQ(filter->timeIndex(), 0);
    // The reset writes a real 0 and does not remove the key.
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().objectForKey("TIMEINDEX"), fnd::Value(0));

    // The rows sit on the edges of the slots: hour 5 passes slot 1 and fails slot 2, hour 6 does
    // the reverse, so the border between them is at 6. Index 0, the value after a reset, accepts
    // even hour 23.
    struct Slot {
        int index;
        int hour;
        bool passes;
    };
    for (const auto& s : {Slot{1, 5, true}, Slot{2, 5, false}, Slot{2, 6, true}, Slot{1, 6, false}, Slot{4, 23, true},
                          Slot{3, 18, false}, Slot{0, 23, true}}) {
        filter->setTimeIndex(s.index);
        EXPECT_EQ(filter->acceptsDepartureHour(s.hour), s.passes) << s.index << " " << s.hour;
    }
    filter->reset();
}

TEST_F(TripModelsTest, PassengerDescriptionsAndTheOrdersPassengerText) {
    auto li = passenger(12, std::string("李四"), 1, std::string("E123"), std::string("1980-01-02"), 0);
    EXPECT_EQ(li->description(), "12;李四;1;E123;1980-01-02;0");
    // An unset birthday disappears together with its separator, leaving five fields instead of
    // six. An unset type, as in the next passenger, keeps its separator, so that text ends in a
    // semicolon.
    li->birthday.reset();
    EXPECT_EQ(li->description(), "12;李四;1;E123;0");
    auto untyped = passenger(13, std::string("王五"), 1, std::string("E9"), std::string("1990-01-01"), TripNumber());
    EXPECT_EQ(untyped->description(), "13;王五;1;E9;1990-01-01;");

    auto form = ZMFlightOrderForm::shareZMFlightOrderForm();
    EXPECT_EQ(form->passengersDescription(), "");
    form->departPassengers = {li, untyped};
    EXPECT_EQ(form->passengersDescription(), "12;李四;1;E123;0,13;王五;1;E9;1990-01-01;");
    // Semicolon and comma separate fields and passengers, so "A;B" would read as two fields. One
    // such character makes the whole text nullopt, which differs from the empty string given for
    // no passengers.
    for (const char* bad : {"A;B", "A,B", "A\nB"}) {
        untyped->passengerName = bad;
        EXPECT_EQ(form->passengersDescription(), std::nullopt) << bad;
    }
    // The name is restored first, so that only the comma in the certificate number can cause the
    // refusal that follows.
    untyped->passengerName = "王五";
    untyped->certificateId = "E9,1";
    EXPECT_EQ(form->passengersDescription(), std::nullopt);

    form->departContactName = "张三";
    form->trafficAddress = "沙盒路1号";
    form->trafficAddressId = "7";
    const auto* list = &form->departPassengers;
    // The reset clears the passengers and the delivery address but keeps the contact name, which
    // carries over to the next order.
    form->resetFlightOrderForm();
    EXPECT_TRUE(form->departPassengers.empty());
    EXPECT_EQ(&form->departPassengers, list);
    EXPECT_EQ(form->trafficAddress, std::nullopt);
    EXPECT_EQ(form->trafficAddressId, std::nullopt);
    EXPECT_EQ(form->departContactName, "张三");
}

TEST_F(TripModelsTest, PassengersArchiveUnderTheirOwnKeys) {
    auto li = passenger(12, std::string("李四"), 1, std::string("E123"), std::nullopt, 0);
    auto data = rt::KeyedArchiver::archivedDataWithRootObject(fnd::Value(li));
    ASSERT_TRUE(data.ok());
    auto read = rt::KeyedUnarchiver::unarchiveObjectWithData(data.value());
    ASSERT_TRUE(read);
    // The archive gives back a general object, and the cast yields null if it was decoded as
    // another class; the assertion stops the case before that null is used.
    auto copy = std::dynamic_pointer_cast<ZMPassenger>(read->objectValue());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->description(), "12;李四;1;E123;0");
    EXPECT_EQ(copy->birthday, std::nullopt);
}

TEST_F(TripModelsTest, ACopiedOfferLeavesItsSeatsAndPaymentUnset) {
    ZMFlight offer;
    offer.flightName = "CA1701";
    offer.priceDiscount = 880;
    offer.leftNumber = 10;
    offer.payType = 2;
    offer.payTypeDescription = "在线";
    offer.isSupport_itinerary = true;
    offer.isQijian = true;
    // Every field set above differs from its default, so the checks can tell a copied field from
    // one left out. Name, price and isQijian go along; seats, payment and itinerary support start
    // afresh.
    auto copy = offer.copy();
    EXPECT_EQ(copy->flightName, "CA1701");
    EXPECT_EQ(copy->priceDiscount, fnd::Value(880));
    EXPECT_TRUE(copy->isQijian);
    EXPECT_TRUE(copy->leftNumber.isNull());
    EXPECT_EQ(copy->payType, 0);
    EXPECT_EQ(copy->payTypeDescription, std::nullopt);
    EXPECT_FALSE(copy->isSupport_itinerary);
}

TEST_F(TripModelsTest, CityLookups) {
    ZMCityDAO dao;
    EXPECT_EQ(dao.searchCityName("PEK"), "北京");
    EXPECT_EQ(dao.searchCityName("BJS"), "北京");
    // PVG is known as an airport further down, yet searchCityName finds no city for it, although
    // it does resolve PEK.
    EXPECT_EQ(dao.searchCityName("PVG"), "");
    EXPECT_EQ(dao.searchCityId("杭州"), "HGH");
    EXPECT_EQ(dao.searchCityId("火星"), "");
    // Pasted into the SQL text, this name would form a condition that holds for every row. The
    // empty answer shows that it is compared as one literal name.
    EXPECT_EQ(dao.searchCityId("杭州' OR '1'='1"), "");
    EXPECT_EQ(dao.airlineCName("CA"), "国航");
    EXPECT_EQ(dao.airportCName("PVG"), "浦东国际机场");
    EXPECT_EQ(dao.searchCityNameByAirportCode("PEK"), "北京");
    EXPECT_EQ(dao.searchHotelCityCode("杭州"), "2");
    EXPECT_EQ(dao.searchTuangouCityCode("杭州"), "11");
    // Part of a name is enough here: 上 finds 上海.
    EXPECT_EQ(dao.getPinyinByChineseName("上"), "shanghai");
    EXPECT_EQ(dao.flightNoArray("CA"), (std::vector<std::string>{"CA1701", "CA1702", "CA_99"}));
    // The underscore matches any one character, so in CA1701 it stands for the 1. A caller cannot
    // use it to ask for CA_99 alone.
    EXPECT_EQ(dao.flightNoArray("CA_"), (std::vector<std::string>{"CA1701", "CA1702", "CA_99"}))
        << "'_' acts as a LIKE wildcard";
    EXPECT_TRUE(dao.flightNoArray("ZZ").empty());

    auto route = std::make_shared<ZMHotFlight>();
    // Only the codes are set; the names are looked up from them, and an unknown code gives an
    // empty name.
    route->setDepartCityCode(std::string("PEK"));
    route->setArriveCityCode(std::string("XXX"));
    EXPECT_EQ(route->departCityName(), "北京");
    EXPECT_EQ(route->arriveCityName(), "");
}

TEST_F(TripModelsTest, GroupedFlightCitiesPutTheHotGroupFirst) {
    // Has to run before the list is written. The hot group keeps index 0 even without its list, so
    // callers must check cities before using it.
    auto missingHot = ZMFlightSearchOperation::getAllFlightCities();
    ASSERT_TRUE(missingHot);
    ASSERT_FALSE(missingHot->empty());
    EXPECT_EQ(missingHot->front().title, "热点城市");
    EXPECT_FALSE(missingHot->front().cities) << "no HotCity.plist: the hot group has no list";

    writeHotCities();
    auto groups = ZMCityDAO().getAllCitiesForFlight();
    ASSERT_TRUE(groups);
    std::vector<std::string> titles;
    for (const auto& group : *groups)
        titles.push_back(group.title);
    // Letters without a city get no group, which is why G follows C directly.
    EXPECT_EQ(titles, (std::vector<std::string>{"热点城市", "B", "C", "G", "H", "S"}));
    ASSERT_TRUE(groups->front().cities);
    EXPECT_EQ(groups->front().cities->size(), 2u);
    EXPECT_EQ(*groups->front().cities->at(1)->cName, "上海");
    EXPECT_EQ(*groups->front().cities->at(1)->simplePY, "shanghai");
    const auto& b = *groups->at(1).cities;
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(*b[0]->cName, "包头") << "'Baotou' sorts before 'beijing' and lands under B";
    EXPECT_EQ(*b[1]->cityCode, "BJS");
    for (const auto& group : *groups) {
        // value_or stands in an empty list for a group that has none, so the loop never reads an
        // empty optional.
        for (const auto& city : group.cities.value_or(TripList<ZMCity>{}))
            EXPECT_NE(city->cName, "香港") << "only domestic cities";
    }

    auto hotel = ZMCityDAO().getAllCitiesForHotel();
    ASSERT_TRUE(hotel);
    EXPECT_EQ(hotel->size(), 4u);
    // For hotels simplePY holds the initials, whereas the hot flight cities above carry the full
    // pinyin in the same field.
    EXPECT_EQ(*hotel->at(1).cities->at(0)->simplePY, "bj");
}

TEST_F(TripModelsTest, GroupBuyingCitiesStartNationwide) {
    auto empty = ZMCityDAO().getTuangouCitiesFromCityInfos({});
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].title, "ALL");
    EXPECT_EQ(*empty[0].cities->at(0)->cName, "全国");
    EXPECT_EQ(*empty[0].cities->at(0)->eName, "  ");

    auto known = std::make_shared<ZMCity>();
    known->cName = "杭州";
    auto unknown = std::make_shared<ZMCity>();
    unknown->cName = "乌有";
    unknown->simplePY = "wuyou";
    // 乌有 goes in first but comes out last, so the groups are ordered by letter and not by input.
    // 杭州 has no pinyin of its own and gets it from the lookup; 乌有 falls back to its simplePY. The
    // results are written into the caller's own objects.
    auto groups = ZMCityDAO().getTuangouCitiesFromCityInfos({unknown, known});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1].title, "H");
    EXPECT_EQ(groups[2].title, "W");
    EXPECT_EQ(known->eName, "hangzhou");
    EXPECT_EQ(unknown->eName, "wuyou");
}

TEST_F(TripModelsTest, LookupsShareOneConnectionUntilTheFileIsReplaced) {
    ZMCityDAO dao;
    EXPECT_EQ(dao.searchCityId("杭州"), "HGH");
    EXPECT_EQ(dao.searchCityName("HGH"), "杭州");
    EXPECT_EQ(dao.searchCityId("北京"), "BJS");  // the kept statement, bound afresh
    EXPECT_FALSE(dao.db()) << "lookups leave the DAO's own connection alone";

    // A new bundle file put in place of the old one is read from then on.
    const std::string next = bundleFolder() + "/next.db";
    triptest::writeTestCityDatabase(next);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(next.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE ticket_city SET city_code = 'HZ1' WHERE city_name = '杭州'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Renaming puts a different file behind the same path, while a connection opened earlier would
    // go on reading the old one. The answer HZ1 instead of HGH therefore shows that the change of
    // file was noticed.
    ASSERT_EQ(std::rename(next.c_str(), (bundleFolder() + "/trip.db").c_str()), 0);
    EXPECT_EQ(ZMCityDAO().searchCityId("杭州"), "HZ1");
}

TEST_F(TripModelsTest, WithoutTheDatabaseLookupsAnswerEmpty) {
    // SQLite reads a file's header only when it first needs it, so opening this one may succeed
    // and the first statement fail. The lookups are expected to answer empty in either case.
    writeBundleFile("trip.db", "not a database");
    ZMCityDAO dao;
    EXPECT_EQ(dao.searchCityId("杭州"), "");
    EXPECT_TRUE(dao.flightNoArray("CA").empty());
    EXPECT_FALSE(dao.db());
}

}  // namespace
