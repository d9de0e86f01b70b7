<?xml version="1.0" encoding="UTF-8"?>
<!-- The current report: the project and, per simulation, its period and its
     water-balance, crop, nutrient, pesticide and soil summaries. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="ReportCommon.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/QuillabyReport">
    <html>
      <xsl:call-template name="page-head"><xsl:with-param name="title" select="'Simulation Report'"/></xsl:call-template>
      <body>
        <xsl:call-template name="project-block"><xsl:with-param name="title" select="'Simulation Report'"/></xsl:call-template>
        <xsl:if test="not(Simulations/Simulation)">
          <p style="color:#666666">No simulation is active: tick the simulations to report on.</p>
        </xsl:if>
        <xsl:apply-templates select="Simulations/Simulation"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Simulation">
    <h2 style="color:#1f3f6f"><xsl:value-of select="@Name"/></h2>
    <p>Simulated from <b><xsl:value-of select="StartDate"/></b> to <b><xsl:value-of select="EndDate"/></b>.</p>
    <xsl:apply-templates select="Summaries/*" mode="summary"/>
  </xsl:template>
</xsl:stylesheet>
