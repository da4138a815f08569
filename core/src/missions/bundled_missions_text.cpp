/*
 * Holds the mission catalogue as JSON text and converts its line ends to CR LF during compilation,
 * so the program does no conversion work at run time. The text is measured first, then copied into
 * an array of exactly that size, and the public view points at this array. The conversion does not
 * look at the JSON itself: a missing comma still compiles and stops the process only when the
 * catalogue is loaded. Where a milestone has both `met_seconds` and `date`, keep them in step with
 * `launch_date`: 90828 seconds after 2026-04-01T22:35:12Z is 2026-04-02T23:49:00Z.
 */
#include "missions/bundled_missions.hpp"

#include <algorithm>
#include <array>

namespace vantorel {

namespace {

// Written with plain line feeds here; every line of the constant ends in CR LF.
constexpr std::string_view kCatalogueSource = R"json([
  {
    "id": "artemis-2",
    "name": "Artemis II",
    "agency": "NASA",
    "spacecraft": "Orion MPCV-2",
    "naif_id": -1024,
    "dsn_target_name": "EM2",
    "status": "active",
    "mission_type": "crewed_lunar",
    "launch_date": "2026-04-01T22:35:12Z",
    "launch_vehicle": "SLS Block 1",
    "launch_site": "LC-39B, Kennedy Space Center",
    "destination": "Moon (free-return flyby)",
    "end_date": null,
    "description": "Artemis II is the first crewed flight of NASA's Space Launch System rocket and the Orion spacecraft. Four astronauts fly a free-return trajectory around the Moon and back to Earth on a mission of about ten days, testing Orion's life support, navigation and communication systems with people aboard. It is the first time humans travel beyond low Earth orbit since Apollo 17 in 1972—a key step toward landings.",
    "image_url": null,
    "info_url": "https://www.nasa.gov/mission/artemis-ii/",
    "reference_frame": "earth_centered",
    "crew": [
      {
        "name": "Reid Wiseman",
        "role": "Commander",
        "agency": "NASA",
        "nationality": "United States",
        "bio": "A U.S. Navy captain and former chief of the astronaut office, he spent 165 days on board the International Space Station.",
        "image_url": null
      },
      {
        "name": "Victor Glover",
        "role": "Pilot",
        "agency": "NASA",
        "nationality": "United States",
        "bio": "A U.S. Navy captain and test pilot, he piloted SpaceX Crew-1 and spent nearly six months on the space station.",
        "image_url": null
      },
      {
        "name": "Christina Koch",
        "role": "Mission Specialist 1",
        "agency": "NASA",
        "nationality": "United States",
        "bio": "An electrical engineer, she holds the record for the longest single spaceflight by a woman and was in the first all-female spacewalk.",
        "image_url": null
      },
      {
        "name": "Jeremy Hansen",
        "role": "Mission Specialist 2",
        "agency": "CSA",
        "nationality": "Canada",
        "bio": "A colonel and former CF-18 fighter pilot in the Royal Canadian Air Force, he is the first Canadian to fly to the Moon.",
        "image_url": null
      }
    ],
    "milestones": [
      {
        "name": "Launch",
        "description": "The Space Launch System lifts off from Kennedy Space Center with its crew.",
        "met_seconds": 0,
        "date": "2026-04-01T22:35:12Z",
        "status": "completed",
        "notify": true
      },
      {
        "name": "Booster Separation",
        "description": "The two solid rocket boosters burn out and drop away from the core stage.",
        "met_seconds": 129,
        "date": null,
        "status": "completed",
        "notify": false
      },
      {
        "name": "Core Stage MECO",
        "description": "The four RS-25 engines shut down and the core stage separates from the stack.",
        "met_seconds": 480,
        "date": null,
        "status": "completed",
        "notify": false
      },
      {
        "name": "Translunar Injection",
        "description": "The European Service Module's main engine fires to leave high Earth orbit and send Orion and its crew on a free-return path to the Moon.",
        "met_seconds": 90828,
        "date": "2026-04-02T23:49:00Z",
        "status": "completed",
        "notify": true
      },
      {
        "name": "ICPS Separation",
        "description": "Orion parts from the Interim Cryogenic Propulsion Stage, the SLS upper stage.",
        "met_seconds": 91177,
        "date": null,
        "status": "completed",
        "notify": false
      },
      {
        "name": "Outbound Coast",
        "description": "Orion coasts toward the Moon for about four days while the crew checks the spacecraft's systems.",
        "met_seconds": 91800,
        "date": null,
        "status": "in_progress",
        "notify": false
      },
      {
        "name": "Lunar Flyby (Closest Approach)",
        "description": "Orion swings around the far side of the Moon, passing several thousand kilometres above its surface. The Moon's gravity bends the free-return path back toward Earth, so no big engine burn is needed to bring the astronauts home.",
        "met_seconds": 433536,
        "date": "2026-04-06T23:01:00Z",
        "status": "upcoming",
        "notify": true,
        "horizons_approach_naif": 301
      },
      {
        "name": "Return Coast",
        "description": "Orion coasts back toward Earth for about four days, with small course changes.",
        "met_seconds": 421200,
        "date": null,
        "status": "upcoming",
        "notify": false
      },
      {
        "name": "Service Module Separation",
        "description": "Shortly before entry the service module is jettisoned and burns up; the crew module then goes on alone.",
        "met_seconds": 782628,
        "date": null,
        "status": "upcoming",
        "notify": false
      },
      {
        "name": "Reentry",
        "description": "The crew module enters the atmosphere at about 40,000 km/h, protected by its heat shield, before its parachutes slow it for landing.",
        "met_seconds": 782928,
        "date": null,
        "status": "upcoming",
        "notify": true
      },
      {
        "name": "Splashdown",
        "description": "Orion splashes down in the Pacific Ocean off San Diego, where a U.S. Navy ship recovers both crew and capsule.",
        "met_seconds": 783948,
        "date": "2026-04-11T00:21:00Z",
        "status": "upcoming",
        "notify": true
      }
    ]
  },
  {
    "id": "jwst",
    "name": "James Webb Space Telescope",
    "agency": "NASA/ESA/CSA",
    "spacecraft": "JWST",
    "naif_id": -170,
    "dsn_target_name": "JWST",
    "status": "orbit",
    "mission_type": "lagrange",
    "launch_date": "2021-12-25T12:20:00Z",
    "launch_vehicle": "Ariane 5 ECA",
    "launch_site": "ELA-3, Guiana Space Centre",
    "destination": "Sun-Earth L2",
    "end_date": null,
    "description": "The largest space telescope ever launched observes the universe in infrared light with a 6.5-metre primary mirror of 18 gold-coated beryllium segments. From a halo orbit around the Sun-Earth L2 point, about 1.5 million km from Earth, it studies the first galaxies, the birth of stars and the atmospheres of exoplanets.",
    "image_url": null,
    "info_url": "https://science.nasa.gov/mission/webb/",
    "reference_frame": "earth_centered",
    "crew": [],
    "milestones": []
  },
  {
    "id": "voyager-1",
    "name": "Voyager 1",
    "agency": "NASA/JPL",
    "spacecraft": "Voyager 1",
    "naif_id": -31,
    "dsn_target_name": "VGR1",
    "status": "extended",
    "mission_type": "interstellar",
    "launch_date": "1977-09-05T12:56:00Z",
    "launch_vehicle": "Titan IIIE/Centaur",
    "launch_site": "LC-41, Cape Canaveral",
    "destination": "Interstellar space",
    "end_date": null,
    "description": "Voyager 1 flew past Jupiter in 1979 and Saturn in 1980, where it made a close pass of the moon Titan. In August 2012 it crossed the heliopause and became the first spacecraft to enter interstellar space. It is the most distant human-made object—more than 24 billion km from Earth—and still sends data, though its instruments are shut down one by one as its power fades.",
    "image_url": null,
    "info_url": "https://science.nasa.gov/mission/voyager/voyager-1/",
    "reference_frame": "sun_centered",
    "crew": [],
    "milestones": []
  },
  {
    "id": "voyager-2",
    "name": "Voyager 2",
    "agency": "NASA/JPL",
    "spacecraft": "Voyager 2",
    "naif_id": -32,
    "dsn_target_name": "VGR2",
    "status": "extended",
    "mission_type": "interstellar",
    "launch_date": "1977-08-20T14:29:00Z",
    "launch_vehicle": "Titan IIIE/Centaur",
    "launch_site": "LC-41, Cape Canaveral",
    "destination": "Interstellar space",
    "end_date": null,
    "description": "Voyager 2 is the only spacecraft to have visited all four giant planets: Jupiter in 1979, Saturn in 1981, Uranus in 1986 and Neptune in 1989. It crossed the heliopause in November 2018 and now studies interstellar space. Only the 70-metre dish of the Deep Space Network in Canberra can command it now.",
    "image_url": null,
    "info_url": "https://science.nasa.gov/mission/voyager/voyager-2/",
    "reference_frame": "sun_centered",
    "crew": [],
    "milestones": []
  },
  {
    "id": "europa-clipper",
    "name": "Europa Clipper",
    "agency": "NASA/JPL",
    "spacecraft": "Europa Clipper",
    "naif_id": -159,
    "dsn_target_name": "EURC",
    "status": "cruise",
    "mission_type": "planetary_orbit",
    "launch_date": "2024-10-14T16:06:00Z",
    "launch_vehicle": "Falcon Heavy",
    "launch_site": "LC-39A, Kennedy Space Center",
    "destination": "Jupiter (Europa orbit)",
    "end_date": null,
    "description": "The largest spacecraft NASA has built for a planetary mission will orbit Jupiter and make about 49 close flybys of its moon Europa. Its nine instruments will measure the ice shell, probe the ocean beneath it and study the surface chemistry, to learn whether Europa could support life. It uses gravity assists at Mars and Earth.",
    "image_url": null,
    "info_url": "https://science.nasa.gov/mission/europa-clipper/",
    "reference_frame": "sun_centered",
    "crew": [],
    "milestones": [
      {
        "name": "Mars Flyby",
        "description": "A gravity assist at Mars bends the path back to the Earth.",
        "met_seconds": null,
        "date": "2025-03-01T00:00:00Z",
        "status": "completed",
        "notify": false
      },
      {
        "name": "Earth Flyby",
        "description": "A gravity assist at Earth gives the speed to reach Jupiter.",
        "met_seconds": null,
        "date": "2026-12-03T21:15:00Z",
        "status": "upcoming",
        "notify": true,
        "horizons_approach_naif": 399
      },
      {
        "name": "Jupiter Orbit Insertion",
        "description": "The main engine burns to slow the spacecraft into orbit at Jupiter.",
        "met_seconds": null,
        "date": "2030-04-11T00:00:00Z",
        "status": "upcoming",
        "notify": true
      }
    ]
  },
  {
    "id": "parker-solar-probe",
    "name": "Parker Solar Probe",
    "agency": "NASA/APL",
    "spacecraft": "Parker Solar Probe",
    "naif_id": -96,
    "dsn_target_name": "SPP",
    "status": "active",
    "mission_type": "heliocentric",
    "launch_date": "2018-08-12T07:31:00Z",
    "launch_vehicle": "Delta IV Heavy",
    "launch_site": "SLC-37B, Cape Canaveral",
    "destination": "Sun (close approach)",
    "end_date": null,
    "description": "Parker Solar Probe flies through the Sun's outer atmosphere, the corona, to learn how it is heated and how the solar wind is accelerated. Shielded by a carbon-composite heat shield, it passed 6.1 million km from the Sun's surface on 24 December 2024 at about 690,000 km/h—the closest and fastest any spacecraft has ever come.",
    "image_url": null,
    "info_url": "https://science.nasa.gov/mission/parker-solar-probe/",
    "reference_frame": "sun_centered",
    "crew": [],
    "milestones": []
  },
  {
    "id": "new-horizons",
    "name": "New Horizons",
    "agency": "NASA/APL",
    "spacecraft": "New Horizons",
    "naif_id": -98,
    "dsn_target_name": "NHPC",
    "status": "extended",
    "mission_type": "kuiper_belt",
    "launch_date": "2006-01-19T19:00:00Z",
    "launch_vehicle": "Atlas V 551",
    "launch_site": "SLC-41, Cape Canaveral",
    "destination": "Kuiper Belt",
    "end_date": null,
    "description": "New Horizons made the first reconnaissance of Pluto and its moons in July 2015, revealing nitrogen glaciers, mountains of water ice and a hazy blue atmosphere. After a gravity assist from Jupiter in 2007 and the Pluto flyby, it went on to Arrokoth—the most distant object ever explored up close. It now studies the Kuiper Belt and the outer heliosphere from afar.",
    "image_url": null,
    "info_url": "https://science.nasa.gov/mission/new-horizons/",
    "reference_frame": "sun_centered",
    "crew": [],
    "milestones": [
      {
        "name": "Pluto Flyby",
        "description": "Closest approach to Pluto, 12,500 km above its surface.",
        "met_seconds": null,
        "date": "2015-07-14T11:49:00Z",
        "status": "completed",
        "notify": false
      },
      {
        "name": "Arrokoth Flyby",
        "description": "Flyby of the Kuiper Belt object Arrokoth, the most distant world ever explored at close range.",
        "met_seconds": null,
        "date": "2019-01-01T05:33:00Z",
        "status": "completed",
        "notify": false
      }
    ]
  },
  {
    "id": "lucy",
    "name": "Lucy",
    "agency": "NASA/GSFC",
    "spacecraft": "Lucy",
    "naif_id": -49,
    "dsn_target_name": "LUCY",
    "status": "cruise",
    "mission_type": "flyby",
    "launch_date": "2021-10-16T09:34:00Z",
    "launch_vehicle": "Atlas V 401",
    "launch_site": "SLC-41, Cape Canaveral",
    "destination": "Jupiter Trojan asteroids",
    "end_date": null,
    "description": "Lucy is the first mission to the Trojan asteroids, two swarms that share Jupiter's orbit around the Sun and may be remnants of the material that formed the outer planets. Over twelve years it flies past two main-belt asteroids and seven Trojans. It is named after the fossil human ancestor whose skeleton changed how we see evolution.",
    "image_url": null,
    "info_url": "https://science.nasa.gov/mission/lucy/",
    "reference_frame": "sun_centered",
    "crew": [],
    "milestones": [
      {
        "name": "Dinkinesh Flyby",
        "description": "Flyby of the main-belt asteroid Dinkinesh, which revealed a moon, Selam, itself a contact binary.",
        "met_seconds": null,
        "date": "2023-11-01T00:00:00Z",
        "status": "completed",
        "notify": false
      },
      {
        "name": "Donaldjohanson Flyby",
        "description": "A flyby of the main-belt asteroid Donaldjohanson.",
        "met_seconds": null,
        "date": "2025-04-20T00:00:00Z",
        "status": "completed",
        "notify": false
      },
      {
        "name": "Eurybates Flyby",
        "description": "First Trojan encounter: Eurybates, the largest remnant of a collision, and its small moon Queta.",
        "met_seconds": null,
        "date": "2027-08-12T00:00:00Z",
        "status": "upcoming",
        "notify": true
      },
      {
        "name": "Polymele Flyby",
        "description": "Flyby of Polymele, a small Trojan asteroid that has a tiny moon of its own, Shaun.",
        "met_seconds": null,
        "date": "2027-09-15T00:00:00Z",
        "status": "upcoming",
        "notify": true
      },
      {
        "name": "Leucus Flyby",
        "description": "Flyby of Leucus, a Trojan that turns once in 445 hours.",
        "met_seconds": null,
        "date": "2028-04-18T00:00:00Z",
        "status": "upcoming",
        "notify": true
      },
      {
        "name": "Orus Flyby",
        "description": "Flyby of Orus, a dark Trojan asteroid about 50 km wide.",
        "met_seconds": null,
        "date": "2028-11-11T00:00:00Z",
        "status": "upcoming",
        "notify": true
      },
      {
        "name": "Patroclus–Menoetius Flyby",
        "description": "Final encounter: Patroclus and Menoetius, a pair of Trojans of nearly equal size that orbit each other in the trailing swarm.",
        "met_seconds": null,
        "date": "2033-03-02T00:00:00Z",
        "status": "upcoming",
        "notify": true
      }
    ]
  },
  {
    "id": "psyche",
    "name": "Psyche",
    "agency": "NASA/JPL",
    "spacecraft": "Psyche",
    "naif_id": -255,
    "dsn_target_name": "PSYC",
    "status": "cruise",
    "mission_type": "planetary_orbit",
    "launch_date": "2023-10-13T14:19:00Z",
    "launch_vehicle": "Falcon Heavy",
    "launch_site": "LC-39A, Kennedy Space Center",
    "destination": "16 Psyche (asteroid orbit)",
    "end_date": null,
    "description": "Psyche travels to the metal-rich asteroid 16 Psyche, which may be the exposed core of an early planetesimal. It is driven by solar electric propulsion with Hall-effect thrusters and carries the Deep Space Optical Communications experiment, which sent data by laser. Arizona State University leads the mission's science.",
    "image_url": null,
    "info_url": "https://science.nasa.gov/mission/psyche/",
    "reference_frame": "sun_centered",
    "crew": [],
    "milestones": [
      {
        "name": "Mars Gravity Assist",
        "description": "A flyby of Mars adds speed and tilts its orbit to Psyche's.",
        "met_seconds": null,
        "date": "2026-05-01T00:00:00Z",
        "status": "upcoming",
        "notify": true,
        "horizons_approach_naif": 499
      },
      {
        "name": "Psyche Orbit Insertion",
        "description": "Arrival at the asteroid and the start of the orbit.",
        "met_seconds": null,
        "date": "2029-08-01T00:00:00Z",
        "status": "upcoming",
        "notify": true
      }
    ]
  },
  {
    "id": "juno",
    "name": "Juno",
    "agency": "NASA/JPL",
    "spacecraft": "Juno",
    "naif_id": -61,
    "dsn_target_name": "JUNO",
    "status": "completed",
    "mission_type": "planetary_orbit",
    "launch_date": "2011-08-05T16:25:00Z",
    "launch_vehicle": "Atlas V 551",
    "launch_site": "SLC-41, Cape Canaveral",
    "destination": "Jupiter (polar orbit)",
    "end_date": "2025-09-22T00:00:00Z",
    "description": "Juno entered a polar orbit around Jupiter in July 2016, the first solar-powered spacecraft to work so far from the Sun. It mapped the planet's gravity and magnetic fields, looked beneath its clouds and found a dilute, fuzzy core. An extended mission added close flybys of the moons Ganymede, Europa and Io. The mission ended in September 2025 after more than nine years of science in orbit at the giant planet.",
    "image_url": null,
    "info_url": "https://science.nasa.gov/mission/juno/",
    "reference_frame": "sun_centered",
    "crew": [],
    "milestones": [
      {
        "name": "Jupiter Orbit Insertion",
        "description": "A 35-minute burn puts Juno in a polar orbit.",
        "met_seconds": null,
        "date": "2016-07-05T03:53:00Z",
        "status": "completed",
        "notify": false
      },
      {
        "name": "Europa Flyby",
        "description": "Juno passes 352 km above the cracked, icy surface of Europa.",
        "met_seconds": null,
        "date": "2022-09-29T00:00:00Z",
        "status": "completed",
        "notify": false
      },
      {
        "name": "Io Flybys",
        "description": "Two passes within 1,500 km of volcanic Io.",
        "met_seconds": null,
        "date": "2024-02-03T00:00:00Z",
        "status": "completed",
        "notify": false
      },
      {
        "name": "End of Mission",
        "description": "The extended mission ends after more than nine years in orbit at Jupiter.",
        "met_seconds": null,
        "date": "2025-09-22T00:00:00Z",
        "status": "completed",
        "notify": false
      }
    ]
  },
  {
    "id": "mars-odyssey",
    "name": "Mars Odyssey",
    "agency": "NASA/JPL",
    "spacecraft": "2001 Mars Odyssey",
    "naif_id": -53,
    "dsn_target_name": "M01O",
    "status": "orbit",
    "mission_type": "planetary_orbit",
    "launch_date": "2001-04-07T15:02:00Z",
    "launch_vehicle": "Delta II 7925",
    "launch_site": "SLC-17A, Cape Canaveral",
    "destination": "Mars (orbit)",
    "end_date": null,
    "description": "The longest-working spacecraft at Mars has orbited the planet since October 2001. Its gamma-ray spectrometer found hydrogen in the form of ice just below the surface, and its THEMIS camera maps minerals and heat. It also relays data from the rovers and landers on the surface.",
    "image_url": null,
    "info_url": "https://science.nasa.gov/mission/mars-odyssey/",
    "reference_frame": "sun_centered",
    "crew": [],
    "milestones": []
  },
  {
    "id": "mro",
    "name": "Mars Reconnaissance Orbiter",
    "agency": "NASA/JPL",
    "spacecraft": "MRO",
    "naif_id": -74,
    "dsn_target_name": "MRO",
    "status": "orbit",
    "mission_type": "planetary_orbit",
    "launch_date": "2005-08-12T11:43:00Z",
    "launch_vehicle": "Atlas V 401",
    "launch_site": "SLC-41, Cape Canaveral",
    "destination": "Mars (orbit)",
    "end_date": null,
    "description": "Mars Reconnaissance Orbiter has studied Mars from orbit since March 2006. Its HiRISE camera sees details as small as a kitchen table, its radar probes ice below the surface, and its spectrometer maps minerals that formed in water. It has returned more data than all other Mars missions together and serves as a relay for the landers.",
    "image_url": null,
    "info_url": "https://science.nasa.gov/mission/mars-reconnaissance-orbiter/",
    "reference_frame": "sun_centered",
    "crew": [],
    "milestones": []
  },
  {
    "id": "maven",
    "name": "MAVEN",
    "agency": "NASA/GSFC",
    "spacecraft": "MAVEN",
    "naif_id": -202,
    "dsn_target_name": "MVN",
    "status": "orbit",
    "mission_type": "planetary_orbit",
    "launch_date": "2013-11-18T18:28:00Z",
    "launch_vehicle": "Atlas V 401",
    "launch_site": "SLC-41, Cape Canaveral",
    "destination": "Mars (orbit)",
    "end_date": null,
    "description": "MAVEN, the Mars Atmosphere and Volatile Evolution mission, has orbited Mars since September 2014 to study its upper atmosphere. It showed how the solar wind strips gas away to space, which explains how Mars lost most of its air and water over time. The University of Colorado Boulder leads the science; the orbiter also relays rover data.",
    "image_url": null,
    "info_url": "https://science.nasa.gov/mission/maven/",
    "reference_frame": "sun_centered",
    "crew": [],
    "milestones": []
  }
]
)json";

// Gives the exact number of bytes that to_crlf writes for the same text; the two must change
// together. For "[\n]\n" the size is 4 with two line feeds and no carriage returns, so the result
// is 2 + 4 - 0 = 6, the length of "[\r\n]\r\n". It has to be usable in a constant expression
// because its result becomes an array size, and std::count can be evaluated that way from C++20
// on.
constexpr std::size_t crlf_size(std::string_view text) {
    // Each line feed gains one carriage return, and each carriage return already in the text is
    // dropped, so text that has CR LF keeps its size: "a\r\n" gives 1 + 3 - 1 = 3. The additions
    // come before the subtraction, and the carriage returns are themselves part of text.size(), so
    // the unsigned result cannot wrap below zero. The casts are there because std::count returns a
    // signed type.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + text.size() -
           static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
}

// Copies the text with every line end written as CR LF. The length is a template parameter because
// an array's size must be known at compile time and a function parameter cannot supply it, even in
// a constexpr function. N must equal crlf_size(text). If it were smaller, the writes would run
// past the array, which is a compile error in a constant evaluation; if it were larger, the array
// would end in NUL bytes that the public view would include after the JSON.
template <std::size_t N>
constexpr std::array<char, N> to_crlf(std::string_view text) {
    // The braces set every element to zero. A constexpr result may not contain uninitialised
    // elements, so the array needs a value everywhere even though the loop overwrites all of it
    // when N is exact.
    std::array<char, N> out{};
    // Next free position in `out`. It runs ahead of the position in the text by one for each line
    // feed handled, falls back by one for each carriage return dropped, and ends at N when N came
    // from crlf_size.
    std::size_t at = 0;
    // Working byte by byte is sound for UTF-8 text such as the dashes in the descriptions: every
    // byte of a multi-byte character has its high bit set, so none can be taken for a carriage
    // return or a line feed. Each byte costs one pass while compiling, and compilers cap the work
    // of a constant evaluation, so a much larger catalogue may need that limit raised.
    for (char c : text) {
        // Existing carriage returns are dropped and written anew before each line feed. This makes
        // the result the same for input with LF or CR LF ends, and converting twice changes
        // nothing; without it "\r\n" would become "\r\r\n". A carriage return that stands alone
        // disappears too, which crlf_size allows for by subtracting all of them.
        if (c == '\r') continue;
        // Only the carriage return is written here; the line feed itself follows through the
        // common copy below. An empty line is handled like any other, so "\n\n" becomes
        // "\r\n\r\n".
        if (c == '\n') out[at++] = '\r';
        // Reached for every byte except a carriage return, line feeds included, so no other
        // character is altered or lost.
        out[at++] = c;
    }
    return out;
}

// The source is named twice, once to measure and once to copy, and both must be the same text or
// the size would not fit. Declaring the result constexpr forces the whole conversion to happen in
// the compiler, where a write outside the array is an error instead of memory damage. At namespace
// scope the array lives as long as the process, which the view below relies on. The source ends
// with a line feed after the closing bracket, so the converted text ends in CR LF.
constexpr auto kCatalogue = to_crlf<crlf_size(kCatalogueSource)>(kCatalogueSource);

}  // namespace

// The size is passed explicitly because the array has no terminating NUL: readers must use the
// view's size and must not treat data() as a C string. A const variable at namespace scope would
// normally be private to its source file; the extern declaration in the included header is what
// lets other files link to it, so that include has to stay. Both arguments are constants, so the
// view is set before any dynamic initialisation runs, and static objects elsewhere can already
// read it. It owns nothing, and copies of it stay valid for the whole run.
const std::string_view BUNDLED_MISSIONS_JSON{kCatalogue.data(), kCatalogue.size()};

}  // namespace vantorel
