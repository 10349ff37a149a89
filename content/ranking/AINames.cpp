/*
 * Supplies two tables of opponent names, one in several scripts and one in plain ASCII, and hands
 * both to RandomAINameManager. The list functions build a fresh vector on each call and share no
 * state, so they can be called at any time and in any order. InstallAINames is the one place here
 * that passes them on, and how a name is then picked is up to the manager.
 */
#include "content/ranking/AINames.h"

#include "framework/gameplay/ranking/RandomAINameManager.h"

namespace content {

// 255 names in blocks: Latin 62, Chinese 20, Japanese 11, Korean 10, Latin 85, Chinese 20,
// Japanese 11, Korean 10, Latin 26. A few Latin names come twice.
std::vector<std::string> AINameList() {
    // A comma left out between two names still compiles: adjacent literals join, so "Mia" "Ethan"
    // would become the single name "MiaEthan" and the list would be one short. The names beyond
    // ASCII are ordinary narrow strings, so size() counts bytes and not characters; in UTF-8 a
    // name like 伟 is one character but three bytes. This file must therefore be saved and compiled
    // in an encoding that keeps them intact. Names that come twice stay as separate entries, so
    // the list's length is greater than its number of different names.
    return {
    "Liam", "Emma", "Noah", "Olivia", "Oliver", "Ava", "Elijah", "Sophia", "Lucas", "Isabella", "Mason", "Mia",
    "Ethan", "Amelia", "Logan", "Harper", "James", "Evelyn", "Aiden", "Abigail", "Jacob", "Emily", "Leo", "Ella",
    "Henry", "Chloe", "Jack", "Grace", "Owen", "Lily", "Samuel", "Zoe", "Daniel", "Nora", "Mateo", "Luna", "Hugo",
    "Clara", "Felix", "Alice", "Oscar", "Ines", "Marco", "Giulia", "Luca", "Sofia", "Pablo", "Lucia", "Diego",
    "Elena", "Tomas", "Ana", "Jonas", "Lena", "Finn", "Hanna", "Emil", "Freya", "Nils", "Greta", "Anton", "Mila",
    "伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟", "涛", "明", "超", "秀英", "霞", "平", "さくら",
    "はると", "ゆい", "そうた", "ひなた", "りく", "あおい", "ゆうと", "めい", "れん", "こはる", "민준", "서연", "지훈", "하은", "도윤", "서윤", "예준", "지우",
    "시우", "하준", "Arthur", "Rose", "Theo", "Ivy", "Jules", "Manon", "Louis", "Camille", "Paul", "Chiara", "Matteo",
    "Alessia", "Rafael", "Beatriz", "Thiago", "Valentina", "Santiago", "Camila", "Andres", "Mariana", "Ivan",
    "Katya", "Dmitri", "Olga", "Pavel", "Irina", "Milan", "Petra", "Jakub", "Zofia", "Kacper", "Maja", "Lars",
    "Ingrid", "Sven", "Astrid", "Erik", "Sigrid", "Aksel", "Tuva", "Mikko", "Aino", "Joel", "Elsa", "Adam", "Eva",
    "Noel", "Ida", "Omar", "Layla", "Yusuf", "Amira", "Karim", "Nadia", "Tariq", "Samira", "Kofi", "Ama", "Kwame",
    "Zara", "Tunde", "Ayo", "Musa", "Imani", "Jomo", "Nia", "Ravi", "Priya", "Arjun", "Ananya", "Vikram", "Meera",
    "Rohan", "Kavya", "Sanjay", "Diya", "Kiran", "Tara", "Dev", "Asha", "Leo", "Mia", "Nico", "Alma", "Ruben", "刚",
    "桂英", "华", "建华", "玉兰", "志强", "晓明", "文博", "子轩", "浩然", "雨涵", "欣怡", "梓涵", "一诺", "宇航", "思远", "佳怡", "俊杰", "嘉怡", "梦琪",
    "ハルト", "ユウキ", "サクラ", "ソラ", "ヒロ", "ケンタ", "ミオ", "リコ", "タクミ", "アカリ", "ナナ", "지민", "수아", "주원", "지아", "건우", "서현", "현우",
    "유나", "은서", "태민", "Iris", "Victor", "Julia", "Simon", "Marta", "Axel", "Vera", "Bruno", "Lotte", "Kai", "Nina",
    "Max", "Ada", "Otto", "Rita", "Ivo", "Sara", "Tim", "Eli", "Joy", "Ben", "Amy", "Sam", "Kim", "Rex", "Uma",
    };
}

// 271 plain-ASCII names and nicknames.
std::vector<std::string> AINameListRestricted() {
    // Besides letters, these use digits, dots, hyphens and underscores, as in Ace99, Dash.K,
    // Turbo-T and Blaze_7, but no spaces. They run from three characters to the ten of Kid.Rocket,
    // and here size() does equal the number of characters. Keep additions within ASCII, which is
    // what sets this list apart from the other. The two lists are not disjoint: Logan, for one, is
    // in both.
    return {
    "Aaron", "Abby", "Adrian", "Alex", "Alfie", "Allie", "Amber", "Andy", "Angela", "Anna", "Archie", "Ariel",
    "Ashley", "Austin", "Bailey", "Bella", "Blake", "Bonnie", "Brady", "Brooke", "Caleb", "Carla", "Carter", "Casey",
    "Cedric", "Chase", "Cleo", "Cody", "Colin", "Connor", "Daisy", "Dana", "Dante", "Darcy", "Dean", "Derek",
    "Dexter", "Dylan", "Eddie", "Eden", "Edgar", "Elliot", "Ellie", "Elsie", "Emery", "Eric", "Erin", "Faith",
    "Fiona", "Flynn", "Frankie", "Gabe", "Gavin", "Gemma", "George", "Gina", "Grant", "Gus", "Hailey", "Harry",
    "Hazel", "Heidi", "Holly", "Hunter", "Ian", "Isla", "Jade", "Jake", "Jamie", "Jasper", "Jenna", "Jesse", "Jill",
    "Jordan", "Josie", "Kara", "Kate", "Keith", "Kelly", "Kevin", "Kira", "Kyle", "Lacey", "Lance", "Laura", "Leah",
    "Lewis", "Lila", "Logan", "Lola", "Lucy", "Luke", "Macy", "Maddie", "Mark", "Megan", "Miles", "Molly", "Morgan",
    "Nate", "Neil", "Nell", "Nolan", "Norah", "Olly", "Paige", "Parker", "Pete", "Piper", "Quinn", "Reed", "Riley",
    "Robin", "Rory", "Ruby", "Ryan", "Sadie", "Sage", "Seth", "Shane", "Skye", "Spencer", "Stella", "Tess", "Toby",
    "Troy", "Tyler", "Vince", "Wade", "Wendy", "Wes", "Willa", "Wyatt", "Yara", "Zach", "Zane", "Abel", "Alba",
    "Beau", "Brent", "Cara", "Clyde", "Darla", "Drew", "Elton", "Erica", "Floyd", "Gail", "Hank", "Hope", "Joan",
    "Kurt", "Lyle", "Mabel", "Ned", "Opal", "Perry", "Rhea", "Stan", "Tina", "Vern", "Walt", "Ace", "Ace99", "Blaze",
    "Blaze_7", "Bolt", "Boomer", "Buzz", "Captain", "Chief", "Chip", "Comet", "Cookie", "Cosmo", "Dash", "Dash.K",
    "Diesel", "Dizzy", "Duke", "Echo", "Flash", "Flash2", "Fox", "Frosty", "Fuzzy", "Gadget", "Ghost", "Gizmo",
    "Goose", "Hawk", "Hotshot", "Iceman", "Jazz", "Jet", "Jinx", "Jumbo", "Kid.Rocket", "Kilo", "Lucky", "Lucky7",
    "Mach5", "Maverick", "Mojo", "Moose", "Nitro", "Nova", "Onyx", "Ozzy", "Pepper", "Pixel", "Pogo", "Pronto",
    "Quick.Q", "Racer", "Racer_X", "Rebel", "Rocket", "Rookie", "Rusty", "Scout", "Shadow", "Sketch", "Slick",
    "Smokey", "Snappy", "Sonic.B", "Sparky", "Speedy", "Spike", "Storm", "Sunny", "Tank", "Tiger", "Titan", "Turbo",
    "Turbo-T", "Viper", "Whiz", "Wizard", "Zed", "Zippy", "Zoom", "Zoom-Zoom", "Mr.Fast", "Ms.Swift", "Big.Ben",
    "Little.J", "Max_Power", "Top-Gun", "R2-Go", "Ace.2", "Bandit", "Blitz", "Champ", "Drift", "Falcon", "Gecko",
    "Hurricane", "Jolt", "Lynx", "Meteor", "Orbit", "Piston", "Quasar", "Rally", "Vortex", "Zap", "Wasp", "Rumble",
    "Knox",
    };
}

// The full list goes first and the ASCII one second. Both have the same type, so swapping them
// would compile without a warning and put each set of names in the other's place.
void InstallAINames() { OVGameplay::RandomAINameManager::SetNameLists(AINameList(), AINameListRestricted()); }

}  // namespace content
