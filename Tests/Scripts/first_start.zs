# The first start: splash, every onboarding page, then the menu; every later
# start opens the menu.
frames 1
expect shown Splash
expect hidden Menu
tap Splash/SkipButton
expect shown Onboarding
expect hidden Splash
expect shown Onboarding/Pages/Row/Page#0/Texts
expect hidden Onboarding/Pages/Row/Page#1/Texts
expect text Onboarding/Pages/Row/Page#0/Texts/Title Record your pet
tap Onboarding/NextButton
expect hidden Onboarding/Pages/Row/Page#0/Texts
expect shown Onboarding/Pages/Row/Page#1/Texts
expect text Onboarding/Pages/Row/Page#1/Texts/Title Read the translation
wait 0.6
tap Onboarding/NextButton
expect shown Onboarding/Pages/Row/Page#2/Texts
expect text Onboarding/Pages/Row/Page#2/Texts/Title Play with sounds
wait 0.6
tap Onboarding/NextButton
expect shown Menu
expect hidden Onboarding
expect shown Menu/MenuText
restart
frames 1
expect shown Menu
expect hidden Splash
restart
frames 1
expect shown Menu
