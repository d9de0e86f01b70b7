<?xml version="1.0" encoding="UTF-8"?>
<!-- Shared parts of the report style sheets: the page head, the project
     block, readable names and the tables of summary values. The sheets emit
     plain HTML that a rich-text view shows well: headings, tables with the
     numbers right-aligned, pictures referred to by file. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:template name="page-head">
    <xsl:param name="title"/>
    <head>
      <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
      <title><xsl:value-of select="$title"/></title>
    </head>
  </xsl:template>

  <!-- The project block: name, company, contact, logo and map, creation line. -->
  <xsl:template name="project-block">
    <xsl:param name="title"/>
    <xsl:variable name="r" select="/QuillabyReport"/>
    <xsl:if test="string($r/LogoURI/@href) != ''">
      <p><img src="{$r/LogoURI/@href}" height="60"/></p>
    </xsl:if>
    <h1 style="color:#1f3f6f"><xsl:value-of select="$title"/>: <xsl:value-of select="$r/Name"/></h1>
    <table border="0" cellspacing="0" cellpadding="2">
      <xsl:if test="string($r/CompanyName) != ''">
        <tr><td style="color:#666666">Company</td><td><xsl:value-of select="$r/CompanyName"/></td></tr>
      </xsl:if>
      <xsl:if test="string($r/CompanyDetails) != ''">
        <tr><td style="color:#666666">Contact</td><td><xsl:value-of select="$r/CompanyDetails"/></td></tr>
      </xsl:if>
      <tr><td style="color:#666666">Created</td><td><xsl:value-of select="$r/@CreationDate"/></td></tr>
      <tr><td style="color:#666666">Program</td><td><xsl:value-of select="$r/@Version"/></td></tr>
    </table>
    <xsl:if test="string($r/MapURI/@href) != ''">
      <p><img src="{$r/MapURI/@href}" width="400"/></p>
    </xsl:if>
  </xsl:template>

  <!-- "AnnualWaterBalanceSummary" becomes "Annual Water Balance Summary",
       "SedimentEMCBefore" "Sediment EMC Before". -->
  <xsl:template name="readable">
    <xsl:param name="name"/>
    <xsl:param name="previous" select="''"/>
    <xsl:if test="string-length($name) &gt; 0">
      <xsl:variable name="c" select="substring($name, 1, 1)"/>
      <xsl:variable name="next" select="substring($name, 2, 1)"/>
      <xsl:variable name="upper" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>
      <xsl:variable name="lower" select="'abcdefghijklmnopqrstuvwxyz'"/>
      <xsl:choose>
        <xsl:when test="$c = '_'"><xsl:text> </xsl:text></xsl:when>
        <xsl:otherwise>
          <!-- A capital starts a word after a small letter or a digit, and
               after capitals when a small letter follows ("EMCBefore"). -->
          <xsl:if test="$previous != '' and $previous != '_' and contains($upper, $c) and
                        (not(contains($upper, $previous)) or ($next != '' and contains($lower, $next)))">
            <xsl:text> </xsl:text>
          </xsl:if>
          <xsl:value-of select="$c"/>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:call-template name="readable">
        <xsl:with-param name="name" select="substring($name, 2)"/>
        <xsl:with-param name="previous" select="$c"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- A group of values: its heading, its picture when there is one, a
       table of the value elements, then its nested groups. -->
  <xsl:template match="*" mode="summary">
    <xsl:param name="level" select="3"/>
    <xsl:variable name="values" select="*[not(*) and (string(.) != '' or @Units)]"/>
    <xsl:variable name="heading">
      <xsl:call-template name="readable"><xsl:with-param name="name" select="local-name()"/></xsl:call-template>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$level = 3"><h3 style="color:#1f3f6f"><xsl:value-of select="$heading"/></h3></xsl:when>
      <xsl:otherwise><h4><xsl:value-of select="$heading"/></h4></xsl:otherwise>
    </xsl:choose>
    <xsl:for-each select="@href | @href1 | @href2">
      <xsl:if test="string(.) != ''"><p><img src="{.}"/></p></xsl:if>
    </xsl:for-each>
    <xsl:if test="$values">
      <table border="1" cellspacing="0" cellpadding="3" width="90%">
        <tr bgcolor="#dfe6ef"><th align="left">Output</th><th align="right">Value</th><th align="left">Units</th></tr>
        <xsl:for-each select="$values">
          <tr>
            <td><xsl:call-template name="readable"><xsl:with-param name="name" select="local-name()"/></xsl:call-template></td>
            <td align="right">
              <xsl:choose>
                <xsl:when test="string(.) = ''"><span style="color:#666666">n/a</span></xsl:when>
                <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
              </xsl:choose>
            </td>
            <td><xsl:value-of select="@Units"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
    <xsl:apply-templates select="*[*]" mode="summary">
      <xsl:with-param name="level" select="4"/>
    </xsl:apply-templates>
  </xsl:template>

</xsl:stylesheet>
